#pragma once
// Makes the core services' components (with the ad gate and the analytics wrapper)
// creatable from scene files, and starts the analytics for each player the platform
// layer logs in.

namespace game {

void RegisterCore();

}  // namespace game
