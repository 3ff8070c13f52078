// Hits on the hero: the one intake, burns and death.
#include "battle/battle_effects.h"
#include "battle/battle_fuhuo_manager.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "engine/base/random.h"
#include "menu/guide_manager.h"
#include "online/nation_match_manager.h"
#include "progression/role_manager.h"

namespace game {

void Player::OnAttack(engine::GameObject* from, float damage, int32_t dmgType, int32_t atkType) {
    BattleManager* battle = BattleManager::Instance();
    if (inDeath || (battle->settlePop && battle->settlePop->activeInHierarchy())) return;
    if (from && RoleManager::Instance()->Sp_CikeMiss(from)) return;
    if (dmgType == kMeleeHit) damage *= 1 - Sp_GetJinzhanDefence();
    if (dmgType == kProjectileHit) damage *= 1 - Sp_GetYuanchengDefence();
    battle->ShowDamageText(damage, gameObject(), false, atkType);
    if (atkType != kHatCostText && curShield > 0) {
        const float left = curShield - damage;
        if (left >= 0) {
            curShield = left;
            damage = 0;
        } else {
            curShield = 0;
            damage = -left;
        }
    }
    curHealth -= damage;
    if (curHealth <= 0) {
        curHealth = 0;
        OnDeath();
    } else {
        Sp_YaodaiJijiu();
        Sp_GloveJisu();
    }
    // The light shield answers the hitting monster even when the hit killed the hero.
    if (Enemy* monster = from ? from->GetComponent<Enemy>() : nullptr) Sp_Guangzhidun(monster);
    UpdateHealthBar();
    ShowWhiteHit();
}

void Player::OnDeath() {
    if (inDeath || BattleFuhuoManager::Instance()->CheckIsInFuhuo()) return;
    BattleManager* battle = BattleManager::Instance();
    EnemyManager* waves = EnemyManager::Instance();
    if (GuideManager::Instance()->CheckCouldDoubleGuide()) {
        // The tutorial replays the wave. The spawner stops first, as on a revive, so
        // no monster of this wave walks into the next preparation.
        waves->StopAllRoutines();
        battle->ClearBattle();
        curHealth = GetMaxHealth();
        battle->EnterReady(false, true);
        return;
    }
    const bool mayRevive =
        !battle->inDcBattle && !battle->inGoldBattle &&
        !(battle->inNationBattle && NationMatchManager::Instance()->CheckIsRewardWave());
    if (mayRevive && !hasFuhuo) {
        hasFuhuo = true;
        BattleFuhuoManager::Instance()->OpenPop();
        return;
    }
    inDeath = true;
    battle->ShowSettle(false, battle->battleZhangjieLevel, waves->waveCount - 1);
}

void Player::AddZhuoshaoDebuff(float holdTime, float perTime, float dmg) {
    StartRoutine(ZhuoshaoRoutine(holdTime, perTime, dmg), "Zhuoshao");
}

engine::Routine Player::ZhuoshaoRoutine(float holdTime, float perTime, float dmg) {
    BattleManager* battle = BattleManager::Instance();
    const float x = engine::Random::Cosmetic().Range(-0.3f, 0.3f);
    engine::Ref<engine::GameObject> look =
        SpawnEffect(EffectTemplate(EnemyManager::Instance()->psArr, 5), battle->bulletParent.get(),
                    BuffPos() + engine::Vec3{x, 0, 0}, -1);
    co_await engine::WaitSeconds{0.5f};
    while (true) {
        // A burn ends with its wave: once the wave end has run, the next tick does no
        // harm, as the preparation panel would stop it a moment later.
        if (holdTime <= 0 || battle->CheckInReady() || !EnemyManager::Instance()->checkCd) {
            if (look) engine::Destroy(look.get());
            co_return;
        }
        OnAttack(nullptr, dmg, kBurnTick, 0);
        co_await engine::WaitSeconds{perTime};
        holdTime -= perTime;
    }
}

}  // namespace game
