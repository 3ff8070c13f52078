#pragma once
// Makes the equipment collection's and the roles' managers creatable from scene files.

namespace game {

void RegisterProgression();

}  // namespace game
