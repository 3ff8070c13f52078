/*
 * Implements the engine's audio backend on SDL_mixer channels. Play looks up or loads the clip's
 * chunk, starts it on a free channel and returns a voice number that Stop and Update turn back
 * into that channel. Chunks stay loaded, keyed by path, until the backend is destroyed.
 */
#include "app/window/mixer_backend.h"

#include <SDL2/SDL_mixer.h>

#include <map>
#include <string>

namespace app {
namespace {

class MixerBackend final : public engine::AudioBackend {
  public:
    ~MixerBackend() override {
        // Channels stop first, since they may still be reading the chunks freed below.
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    int Play(const engine::AudioClip& clip, const engine::AudioVoice& voice) override {
        if (!clip.found) return 0;
        Mix_Chunk* chunk = Chunk(clip.path);
        if (!chunk) return 0;
        int ch = Mix_PlayChannel(-1, chunk, voice.loop ? -1 : 0);
        if (ch < 0) return 0;
        Apply(ch, voice);
        // Shifted by one so that 0 can mean no voice: channel 0 is voice 1.
        return ch + 1;
    }
    void Stop(int voice) override {
        if (voice > 0) Mix_HaltChannel(voice - 1);
    }
    void Update(int voice, const engine::AudioVoice& v) override {
        if (voice > 0) Apply(voice - 1, v);
    }

  private:
    static void Apply(int ch, const engine::AudioVoice& v) {
        float vol = v.mute ? 0 : v.volume;
        Mix_Volume(ch, static_cast<int>(vol < 0   ? 0
                                        : vol > 1 ? MIX_MAX_VOLUME
                                                  : vol * MIX_MAX_VOLUME));
    }
    Mix_Chunk* Chunk(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        // A failed load is stored as null too, so a bad path is tried once.
        return chunks_[path] = Mix_LoadWAV(path.c_str());
    }
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

std::unique_ptr<engine::AudioBackend> MakeMixerBackend() {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return nullptr;
    Mix_AllocateChannels(32);
    return std::make_unique<MixerBackend>();
}

}  // namespace app
