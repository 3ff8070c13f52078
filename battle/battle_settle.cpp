// The settlement that closes a battle of any mode.
#include "battle/battle_manager.h"
#include "engine/base/log.h"

namespace game {

void BattleManager::ShowSettle(bool isWin, int32_t settleZhangjie, int32_t settleWave) {
    engine::Log::Warning("BattleManager.ShowSettle(" + std::string(isWin ? "true" : "false") +
                         ", " + std::to_string(settleZhangjie) + ", " + std::to_string(settleWave) +
                         "): the settlement is not built yet");
}

}  // namespace game
