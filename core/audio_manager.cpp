/*
 * Plays effects by turning a key into a clip field, then setting up and starting a source from the
 * pool; music instead stays on one lasting source whose clip is swapped by scene key. Both kinds
 * read their volume from SettingManager when they are started or refreshed. Init has to run first,
 * since couldSound and couldMusic start false.
 */
#include "core/audio_manager.h"

#include <string_view>
#include <unordered_map>

#include "core/startup_trace.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/fields.h"
#include "engine/scene/pool.h"
#include "menu/setting_manager.h"

namespace game {
namespace {

static_assert(audiokeys::kEffectCount == 34, "the game has 34 effect keys");

using ClipField = std::string AudioManager::*;

// Maps each key to a member pointer, not to a clip, so a lookup reads the manager's current field.
// The string_view keys stay valid because they view literals.
const std::unordered_map<std::string_view, ClipField>& ClipFields() {
#define GAME_AUDIO_CLIP_ENTRY(key, field) {key, &AudioManager::field},
    static const std::unordered_map<std::string_view, ClipField> table{
        GAME_AUDIO_EFFECTS(GAME_AUDIO_CLIP_ENTRY)};
#undef GAME_AUDIO_CLIP_ENTRY
    return table;
}

bool IsAttack(const std::string& name) {
    return name.find(audiokeys::kAttackWord) != std::string::npos;
}

}  // namespace

void AudioManager::Describe(engine::TypeBuilder<AudioManager>& b) {
#define GAME_AUDIO_CLIP_DESCRIBE(key, field) b.Field(#field, &AudioManager::field);
    GAME_AUDIO_EFFECTS(GAME_AUDIO_CLIP_DESCRIBE)
#undef GAME_AUDIO_CLIP_DESCRIBE
    b.Field("bgAudio", &AudioManager::bgAudio).Field("sceneBgArr", &AudioManager::sceneBgArr);
}

void AudioManager::Init() {
    StartupTrace::Note(this, __func__);
    // Set before UpdateBgm, which would otherwise mute the track just chosen.
    couldMusic = couldSound = true;
    ChangeBgm(audiokeys::kMusic[0]);
    UpdateBgm();
}

const std::string* AudioManager::ClipOf(const std::string& name) const {
    auto it = ClipFields().find(name);
    return it == ClipFields().end() ? nullptr : &(this->*(it->second));
}

engine::AudioSource* AudioManager::PlayAudio(const std::string& name, bool isLoop) {
    if (!couldSound) return nullptr;
    const std::string* clip = ClipOf(name);
    if (!clip) return nullptr;
    engine::GameObject* obj = engine::Pool::Get(kPool, {0, 0, 0});
    if (!obj) return nullptr;
    auto* source = obj->GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Log::Error("AudioManager: the pool's object has no audio source");
        engine::Pool::Return(obj);
        return nullptr;
    }
    // Pooled sources keep their last volume, so it restarts from 1: at slider 0.5 a reused source
    // gets 0.5 again, not 0.25.
    source->volume = 1;
    source->clip = *clip;
    // "火球普攻" contains the attack word and gets a pitch from 0.8 to 1.2; "加血" does not and stays at
    // 1.
    source->pitch = IsAttack(name) ? engine::Random::Cosmetic().Range(0.8f, 1.2f) : 1.f;
    source->volume *= SettingManager::Instance()->audioSliderValue;
    // A source that looped for an earlier caller comes back with its flag still set.
    source->loop = isLoop;
    source->Play();
    if (!isLoop) engine::Pool::Return(obj, kReturnSeconds);
    return source;
}

void AudioManager::ChangeBgm(const std::string& type) {
    engine::AudioSource* music = bgAudio.get();
    if (!music) {
        engine::Log::Warning("AudioManager: no music source");
        return;
    }
    music->volume = 1 * SettingManager::Instance()->musicSliderValue;
    // Stops at the shorter list, as the scene may set fewer tracks than there are keys. An unknown
    // key leaves the track as it was, though the volume is already refreshed.
    for (size_t i = 0; i < sceneName.size() && i < sceneBgArr.size(); ++i) {
        if (sceneName[i] != type) continue;
        if (music->clip != sceneBgArr[i]) {
            music->clip = sceneBgArr[i];
            music->Play();
        }
        return;
    }
}

void AudioManager::UpdateBgm() {
    engine::AudioSource* music = bgAudio.get();
    if (!music) return;
    music->mute = !couldMusic;
    music->volume = 1 * SettingManager::Instance()->musicSliderValue;
}

void AudioManager::HideBgm() {
    if (engine::AudioSource* music = bgAudio.get()) music->mute = true;
}

}  // namespace game
