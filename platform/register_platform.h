#pragma once
// Makes the platform layer's components creatable from scene files.

namespace game {

void RegisterPlatform();

}  // namespace game
