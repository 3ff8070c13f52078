#include "battle/register_battle.h"

#include "battle/battle_fuhuo_manager.h"
#include "battle/battle_manager.h"
#include "battle/battle_pause_manager.h"
#include "battle/enemy.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "battle/yanjiang.h"
#include "engine/scene/fields.h"

namespace game {

void RegisterBattle() {
    using engine::Components;
    Components::Register<BattleManager>();
    Components::Register<EnemyManager>();
    Components::Register<Enemy>();
    Components::Register<Player>();
    Components::Register<BattlePauseManager>();
    Components::Register<BattleFuhuoManager>();
    Components::Register<Yanjiang>();
}

}  // namespace game
