#pragma once
// Makes audio sources creatable from scene files.
namespace engine {
void RegisterAudioComponents();
}
