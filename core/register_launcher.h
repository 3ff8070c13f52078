#pragma once
// Makes the launcher's components creatable from scene files. The launcher lives in
// the executable only: it loads the code module that holds the rest of the game.

namespace game {

void RegisterLauncher();

}  // namespace game
