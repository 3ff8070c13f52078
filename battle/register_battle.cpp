/*
 * Adds the battle's component types to the engine's Components registry in one call, from the
 * managers, the hero and the monsters to skill objects such as the lava pool and the flying
 * shield. No object is created here. Each type is named as a template argument, which is why its
 * header is included above the function.
 */
#include "battle/register_battle.h"

#include "battle/battle_fuhuo_manager.h"
#include "battle/battle_manager.h"
#include "battle/battle_pause_manager.h"
#include "battle/bing_shuang_guang_huan.h"
#include "battle/enemy.h"
#include "battle/enemy_manager.h"
#include "battle/jianzhen.h"
#include "battle/player.h"
#include "battle/tick_areas.h"
#include "battle/yanjiang.h"
#include "battle/zhenjindun.h"
#include "battle/zhuoshao_ball.h"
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
    Components::Register<Baofengxue>();
    Components::Register<ShizinuFire>();
    Components::Register<ZhuoshaoBall>();
    Components::Register<Zhenjindun>();
    Components::Register<BingShuangGuangHuan>();
    Components::Register<Jianzhen>();
}

}  // namespace game
