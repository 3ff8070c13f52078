#pragma once
// Makes the main menu's managers creatable from scene files.

namespace game {

void RegisterMenu();

}  // namespace game
