#include "economy/zhaocha_manager.h"

#include "core/startup_trace.h"

namespace game {

void ZhaoChaManager::Init() {
    StartupTrace::Note(this, __func__);
    // The game file, the level files and the pop-ups arrive with the game's screen.
}

}  // namespace game
