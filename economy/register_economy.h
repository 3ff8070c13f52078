#pragma once
// Makes the economy's and the game modes' managers creatable from scene files.

namespace game {

void RegisterEconomy();

}  // namespace game
