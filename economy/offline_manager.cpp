#include "economy/offline_manager.h"

#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "core/startup_trace.h"
#include "core/tool_manager.h"
#include "menu/guide_manager.h"
#include "progression/equip_manager.h"

namespace game {

void OfflineManager::Init() {
    StartupTrace::Note(this, __func__);
    GuideManager* guide = GuideManager::Instance();
    BattleManager* battle = BattleManager::Instance();
    const int32_t step = guide->guideStep;
    if (step == 1) {
        // A new player: the tutorial battle of chapter 1.
        battle->EnterBattle(1, false, 0);
        guide->smallStep = 1;
    } else if (step >= 2 && step <= 5) {
        // The tutorial battle goes on from its last snapshot.
        battle->EnterBattle(1, true, 0);
        guide->smallStep = 1;
    } else if (guide->useEquipGuideFinish || EquipManager::Instance()->CheckInUseEquipIsFull()) {
        battle->OfflineContinueBattle();
    } else {
        // The loadout guide comes first: a battle left in an earlier run is dropped.
        battle->inBattle = battle->inDcBattle = battle->inGoldBattle = battle->inNationBattle =
            false;
        EnemyManager::Instance()->ResetWave();
        guide->UseEquipGuide();
    }
    if (step == 6)
        ToolManager::Instance()->Delay(0.5f, [] { GuideManager::Instance()->UpgradeEquipGuide(); });
}

}  // namespace game
