#pragma once
// Plays sounds through SDL_mixer in the desktop window. Pitch is not applied (the
// mixer has no resampling per channel); volume, loop and mute are.
#include <memory>

#include "engine/audio/audio_backend.h"

namespace app {

// Null when the sound card cannot be opened.
std::unique_ptr<engine::AudioBackend> MakeMixerBackend();

}  // namespace app
