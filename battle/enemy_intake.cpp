// A monster's one damage intake, its death, its first aid in the daily challenge and
// its looks on a hit: the boss health bar and the white flash.
#include "bag/battle_exp_manager.h"
#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/enemy_hit_hooks.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/counter.h"
#include "core/table_access.h"
#include "economy/dungeon_manager.h"
#include "engine/motion/tween.h"
#include "engine/scene/game_object.h"
#include "online/nation_match_manager.h"

namespace game {

namespace {

constexpr int kDeathEffect = 0;  // of the monsters' effects
constexpr int kHealEffect = 16;  // of the battle's numbered effects
constexpr const char* kFill = "_FillPhase";

}  // namespace

bool Enemy::CheckIsPhysicalAttack(engine::GameObject* from) {
    if (!from) return false;
    EnemyHitHooks cell(from);
    return cell.HasCell() && cell.CheckIsPhysicalWeapon();
}

bool Enemy::CheckIsMagicAttack(engine::GameObject* from) {
    if (!from) return false;
    EnemyHitHooks cell(from);
    return cell.HasCell() && cell.CheckIsMagicWeapon();
}

void Enemy::OnAttack(engine::GameObject* target, const std::string& fromName, float damage,
                     bool isCrit, int32_t atkTextType, bool showText) {
    // 1.
    if (inDeath) return;
    EnemyHitHooks cell(target);
    const bool hasCell = cell.HasCell();
    // 2. The attacker's on-hit status effects.
    if (hasCell) {
        IceDebuff(target);
        FreezzDebuff(target);
        LiedichuiDebuff(target);
    }

    // 3. The damage factor.
    float m = 1;
    if (type == 1 || type == 2) {
        const BattleExpManager* exp = BattleExpManager::Existing();
        m = 1 + (exp ? exp->GetCommonBuff("Boss杀手") : 0.f);
    }
    if (hasCell) {
        if (cell.IsLastAttackTarget(this)) {
            cell.Sp_AddYdytCount();
        } else {
            cell.Sp_ClearYdytCount();
            cell.SetLastAttackTarget(this);
        }
        m += cell.Sp_GetYdytDmgAdd();
    }
    if (CheckIsPhysicalAttack(target)) m += zhongshangDebuff;
    if (CheckIsMagicAttack(target)) m += cibaoZhongshangDebuff;
    if (hasCell) {
        if (zhongduCount >= 1) m += cell.Sp_DmgBuffWithDu();
        if (iceGo || freezeGo) m += cell.Sp_DmgBuffWithIce();
        if (zhuoshaoCount >= 1) m += cell.Sp_DmgBuffWithZhuoshao();
    }

    // 4 to 7.
    const float d = m * damage * haloShieldBuff;
    BattleManager* battle = BattleManager::Instance();
    if (showText) battle->ShowDamageText(d, gameObject(), isCrit, atkTextType);
    const engine::Vec3 pos = transform().position();
    if (hasCell && isCrit) cell.Sp_Huozhijian(d, pos, this);
    if (hasCell) cell.Sp_GenerateShizinuFire(d, this);

    // 8. The shield takes the hit first.
    float r = d;
    if (curShield > 0) {
        const float s = curShield - d;
        r = 0;
        curShield = s;
        if (s < 0) {
            curShield = 0;
            r = -s;
        }
        if (s <= 0 && shieldPsGo) {
            engine::Destroy(shieldPsGo.get());
            shieldPsGo = nullptr;
        }
    }

    // 9 to 11.
    curHealth -= r;
    float credited = d;
    if (curHealth <= 0) {
        // What the monster still had: the shield it spent plus its health.
        credited = d + curHealth;
        curHealth = 0;
        const bool poisoned = zhongduCount >= 1;
        engine::Ref<Enemy> self(this);
        OnDeath();
        if (hasCell) {
            if (poisoned) cell.Sp_Duzhiren(pos, r);
            cell.Sp_Shuizhijian(r, pos);
            cell.Sp_ShuizhijianBuff(r, pos);
        }
        // The object may be gone already (a hit outside a frame, the wave end's clear).
        if (Enemy* alive = self.get()) alive->UpdateHealthBar();
        battle->AddDmgState(fromName, credited);
        return;
    } else {
        ShowWhiteHit();
        if (hasCell) {
            cell.Sp_Miaosha(this, 0);
            cell.Sp_ReduceEnemyAtk(this);
        }
        DcJijiu();
    }

    // 12, 13.
    UpdateHealthBar();
    battle->AddDmgState(fromName, credited);
}

void Enemy::DcJijiu() {
    if (dcJijiuCount > 0) return;
    std::optional<std::vector<float>> p = DungeonManager::Instance()->GetEnemyJijiuParam();
    if (!p || p->size() < 2) {
        dcJijiuCount = 1;
        return;
    }
    if (curHealth / baseHealth <= (*p)[0]) {
        dcJijiuCount = 1;
        ReviveHp(baseHealth * (*p)[1]);
    }
}

void Enemy::ReviveHp(float amount) {
    curHealth = std::min(curHealth + amount, baseHealth);
    SpawnChildEffect(BattleManager::Instance()->BattlePs(kHealEffect), gameObject(), 2);
}

void Enemy::OnDeath() {
    // 1.
    if (inDeath) return;
    EnemyManager* manager = EnemyManager::Instance();
    BattleManager* battle = BattleManager::Instance();
    // 2. The children join the wave's total before this kill counts.
    if (std::optional<std::vector<float>> p = GetSpParam("死亡分裂"))
        Sp_Fenlie(ClampedCount<int32_t>(SpParamAt(*p, 0)), ClampedCount<int32_t>(SpParamAt(*p, 1)));
    Sp_GenerateYanjiang();

    // 3. What the rest needs is taken first: outside a frame the object goes at once,
    // and within one the wave end below may clear the field.
    inDeath = true;
    const engine::Vec3 pos = transform().position();
    const float killExp = exp;
    const int32_t kind = enemyIndex;
    const float level = enemyLevel;
    engine::Destroy(gameObject());

    // 4.
    const auto& effects = manager->psArr;
    if (engine::GameObject* tmpl =
            InTable(effects.size(), kDeathEffect) ? effects[kDeathEffect].get() : nullptr;
        tmpl && battle->bulletParent) {
        engine::GameObject* effect = engine::Instantiate(tmpl, battle->bulletParent.get());
        effect->transform().SetPosition(pos);
        effect->SetActive(true);
        engine::Destroy(effect, 1.2f);
    }

    // 5. The wave the monster died in, before the wave end may move the counter on.
    const int32_t diedInWave = manager->waveCount;
    AddToCount(manager->killEnemyCount, 1);
    manager->CheckNextWave(pos);
    manager->UpdateEnemyCountText();

    // 6 to 9.
    if (BattleExpManager* offers = BattleExpManager::Existing()) offers->GetExp(killExp);
    DungeonManager* dungeon = DungeonManager::Instance();
    if (battle->inDcBattle) AddToCount(dungeon->settleDcJifen, dungeon->GetEnemyDcJifen(kind));
    if (battle->inGoldBattle) {
        const float g = dungeon->GetEnemyGoldJifen(kind, level);
        AddToCount(dungeon->settleGoldJifen, g);
        AddToCount(dungeon->settleGoldKill, 1);
        dungeon->UpdateGoldRewardUI();
        dungeon->ShowGoldGetEffect(ClampedCount<int32_t>(g));
    }
    if (engine::GameObject* heroObject = battle->playerTrans.get())
        if (Player* hero = heroObject->GetComponent<Player>())
            hero->GetSkillNengliang(static_cast<float>(manager->GetEnemySkillNengLiang(kind)));

    // 10. Only a kill in the reward wave itself counts: the last kill of the wave before
    // it has already moved the counter onto the reward wave.
    if (diedInWave >= manager->GetMaxWave()) NationMatchManager::Instance()->AddEndKillCount();
}

void Enemy::InitHealthBar() {
    if (type != 1 && type != 2) return;
    engine::GameObject* tmpl = EnemyManager::Instance()->healthBar.get();
    engine::GameObject* barPos = gameObject()->Find("barPos");
    if (!tmpl || !barPos) return;
    engine::GameObject* bar = engine::Instantiate(tmpl, barPos);
    bar->transform().SetLocalPosition({0, 0, 0});
    bar->SetActive(false);
    healthBar = bar;
}

void Enemy::UpdateHealthBar() {
    engine::GameObject* bar = healthBar.get();
    if (!bar) return;
    bar->SetActive(true);
    if (engine::GameObject* fill = bar->Find("fill"))
        engine::Tween::Scale(fill, engine::Vec3{curHealth / baseHealth, 1, 1}, 0.2f);
    StopRoutine("hideBar");
    StartRoutine(HideHealthBar(), "hideBar");
}

engine::Routine Enemy::HideHealthBar() {
    co_await engine::WaitSeconds{2};
    if (healthBar) healthBar->SetActive(false);
}

void Enemy::ShowWhiteHit() {
    if (inWhite) return;
    engine::SkeletonAnimation* skeleton = animation.get();
    if (!skeleton) return;
    inWhite = true;
    skeleton->material.SetFloat(kFill, 0);
    engine::Ref<Enemy> self(this);
    engine::Ref<engine::SkeletonAnimation> look(skeleton);
    engine::Tween::MaterialFloat(skeleton, &skeleton->material, kFill, 0.7f, 0.1f)
        .OnComplete([self, look] {
            engine::SkeletonAnimation* s = look.get();
            if (!s) return;
            engine::Tween::MaterialFloat(s, &s->material, kFill, 0, 0.1f)
                .SetDelay(0.05f)
                .OnComplete([self, look] {
                    if (engine::SkeletonAnimation* done = look.get())
                        done->material.SetFloat(kFill, 0);
                    if (Enemy* e = self.get()) e->inWhite = false;
                });
        });
}

}  // namespace game
