#pragma once
// Makes the core services' components (with the ad gate and the analytics wrapper)
// creatable from scene files.

namespace game {

void RegisterCore();

}  // namespace game
