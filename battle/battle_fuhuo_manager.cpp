#include "battle/battle_fuhuo_manager.h"

#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "engine/base/log.h"

namespace game {

void BattleFuhuoManager::OpenPop() {
    engine::Log::Warning("BattleFuhuoManager.OpenPop: the revive offer is not built yet; refused");
    if (Player* hero = Player::Existing()) hero->SetDeath();
    BattleManager* battle = BattleManager::Instance();
    battle->ShowSettle(false, battle->battleZhangjieLevel, EnemyManager::Instance()->waveCount - 1);
}

}  // namespace game
