/*
 * Runs one endless routine that asks the battle for the monsters in reach anew each round, hits
 * each of them and then slows the survivors.
 */
#include "battle/bing_shuang_guang_huan.h"

#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "engine/scene/game_object.h"

namespace game {

void BingShuangGuangHuan::Init(float random, float debuffValue, float atkPercent) {
    StartRoutine(AuraIE(random, debuffValue, atkPercent), "aura");
}

engine::Routine BingShuangGuangHuan::AuraIE(float random, float debuffValue, float atkPercent) {
    while (true) {
        for (Enemy* e : BattleManager::Instance()->GetTarget(random, transform().position())) {
            // The hit can end the monster, so it is looked up again before the slow.
            engine::Ref<Enemy> hit(e);
            e->OnAttack(nullptr, "冰霜骑士", e->curHealth * atkPercent, false, 0, true);
            if (Enemy* alive = hit.get(); alive && !alive->inDeath)
                alive->AddIceRoleDebuff(debuffValue, 1.5f);
        }
        // The 1.5 s slow outlasts this wait, so each round renews it before it lapses.
        co_await engine::WaitSeconds{1};
    }
}

}  // namespace game
