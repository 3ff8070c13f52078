// The fight's calls into parts of the battle that come later: each logs what it is
// asked.
#include "battle/battle_manager.h"
#include "engine/base/log.h"

namespace game {

void BattleManager::UpdateGameSpeed() {
    engine::Log::Warning("BattleManager.UpdateGameSpeed: the game speed is not built yet");
}

}  // namespace game
