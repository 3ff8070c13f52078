#include "economy/offline_manager.h"

#include "battle/battle_manager.h"
#include "core/startup_trace.h"
#include "engine/base/log.h"
#include "menu/guide_manager.h"
#include "progression/equip_manager.h"

namespace game {

// The battles it starts come with the battle's own code; until then it only says
// which way the first screen goes.
void OfflineManager::Init() {
    StartupTrace::Note(this, __func__);
    auto* guide = GuideManager::Instance();
    int step = guide->guideStep;
    if (step == 1) {
        engine::Log::Info("OfflineManager.Init: 新手战斗 (第1章)");
    } else if (step >= 2 && step <= 5) {
        engine::Log::Info("OfflineManager.Init: 继续新手战斗");
    } else if (guide->useEquipGuideFinish || EquipManager::Instance()->CheckInUseEquipIsFull()) {
        engine::Log::Info(BattleManager::Instance()->inBattle
                              ? "OfflineManager.Init: 继续未完成的战斗"
                              : "OfflineManager.Init: 主界面");
    } else {
        engine::Log::Info("OfflineManager.Init: 携带装备引导");
    }
    if (step == 6) engine::Log::Info("OfflineManager.Init: 升级装备引导");
}

}  // namespace game
