#pragma once
// Every sound of the game: short effects by key through pooled sources (pool
// "Audio"), returned to the pool 3 s of game time after they start, and one music
// track chosen by scene key. Effect and music volumes come from the settings'
// sliders. Nothing plays until Init (the main scene's start-up) has run.
#include <string>
#include <vector>

#include "core/audio_keys.h"
#include "core/singleton.h"
#include "engine/audio/audio_source.h"

namespace game {

class AudioManager : public Singleton<AudioManager> {
  public:
    static constexpr const char* kPool = "Audio";
    static constexpr float kReturnSeconds = 3;

    // One clip per effect key (scene-set; the shipped clips are named by their keys).
#define GAME_AUDIO_CLIP_FIELD(key, field) std::string field = key;
    GAME_AUDIO_EFFECTS(GAME_AUDIO_CLIP_FIELD)
#undef GAME_AUDIO_CLIP_FIELD

    engine::Ref<engine::AudioSource> bgAudio;  // the music source (scene-set)
    // The music tracks in the order of sceneName (scene-set).
    std::vector<std::string> sceneBgArr{std::begin(audiokeys::kMusic), std::end(audiokeys::kMusic)};
    // The scene keys, fixed: main menu, battle, gold challenge, national match.
    std::vector<std::string> sceneName{std::begin(audiokeys::kMusic), std::end(audiokeys::kMusic)};
    bool couldSound = false;
    bool couldMusic = false;

    static void Describe(engine::TypeBuilder<AudioManager>& b);

    // Effects and music on, then the main menu's track at the slider's volume.
    void Init();
    // The playing source, or null: effects off, a key outside the table, or no
    // source to give. A looping source stays taken; returning it is the caller's task.
    engine::AudioSource* PlayAudio(const std::string& name, bool isLoop);
    // Switches to the track of a scene key; the same track keeps playing.
    void ChangeBgm(const std::string& type);
    // Mutes the music unless it is on, at the music slider's volume.
    void UpdateBgm();
    void HideBgm();

    // The clip of an effect key; null for a key outside the table.
    const std::string* ClipOf(const std::string& name) const;
};

}  // namespace game
