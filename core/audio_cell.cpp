/*
 * Hands its key to AudioManager once, unlooped, so the pooled source is returned without further
 * care.
 */
#include "core/audio_cell.h"

#include "core/audio_manager.h"
#include "engine/scene/fields.h"

namespace game {

void AudioCell::Describe(engine::TypeBuilder<AudioCell>& b) {
    b.Field("audioType", &AudioCell::audioType);
}

void AudioCell::Start() {
    AudioManager::Instance()->PlayAudio(audioType, false);
}

}  // namespace game
