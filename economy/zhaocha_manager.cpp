#include "economy/zhaocha_manager.h"

namespace game {

void ZhaoChaManager::Init() {
    // The game file, the level files and the pop-ups arrive with the game's screen.
}

}  // namespace game
