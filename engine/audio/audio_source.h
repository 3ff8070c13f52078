#pragma once
// A sound source on an object. A source that does not loop stops by itself when
// its clip has played through: the clip's length in real time, divided by the
// pitch. Deactivating the object or disabling the source stops it.
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/scene/game_object.h"

namespace engine {

class AudioSource : public Component {
  public:
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    static void Describe(TypeBuilder<AudioSource>& b);

    // From the start of the clip (a playing one restarts).
    void Play();
    void Stop();
    // Plays a clip once without touching this source's own clip or state.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1);
    bool isPlaying() const { return voice_ != 0; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

  private:
    AudioVoice Settings() const { return {volume, pitch, loop, mute}; }
    int voice_ = 0;
    double endsAt_ = 0;  // real time; only for sources that do not loop
    AudioVoice sent_;
    bool awoken_ = false;
};

}  // namespace engine
