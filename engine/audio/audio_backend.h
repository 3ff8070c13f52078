#pragma once
// Where sound goes. The default backend records every play and changes nothing
// audible (tests and the headless driver read its list); the desktop front end
// installs one that plays through the sound card.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

struct AudioVoice {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Starts a clip; returns a voice id for the calls below (0: none).
    virtual int Play(const AudioClip& clip, const AudioVoice& voice) = 0;
    virtual void Stop(int voice) = 0;
    // Volume, pitch or mute changed while playing.
    virtual void Update(int voice, const AudioVoice& settings) = 0;
};

struct PlayRecord {
    std::string clip;
    bool clipFound = false;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    double time = 0;  // real time of the engine when it started
    int64_t frame = 0;
    int voice = 0;
};

class RecordingBackend : public AudioBackend {
  public:
    int Play(const AudioClip& clip, const AudioVoice& voice) override;
    void Stop(int voice) override;
    void Update(int voice, const AudioVoice& settings) override;

    const std::vector<PlayRecord>& plays() const { return plays_; }
    // Voices started and not stopped yet.
    const std::vector<int>& playing() const { return playing_; }
    void Clear();

  private:
    std::vector<PlayRecord> plays_;
    std::vector<int> playing_;
    int next_ = 0;
};

class Audio {
  public:
    static AudioBackend& backend();
    // Replaces the backend (null: back to a fresh recording one).
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    // The recording backend when it is the one in use, else null.
    static RecordingBackend* recording();
};

}  // namespace engine
