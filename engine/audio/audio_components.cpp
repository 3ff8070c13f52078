/*
 * Registers AudioSource as a component type through one Components call.
 */
#include "engine/audio/audio_components.h"

#include "engine/audio/audio_source.h"

namespace engine {

void RegisterAudioComponents() {
    Components::Register<AudioSource>();
}

}  // namespace engine
