#pragma once
// Makes the platform layer's components (and the ad gate's and analytics
// wrapper's) creatable from scene files.

namespace game {

void RegisterPlatformComponents();

}  // namespace game
