// The crossbow storm that stands in for the crossbow's attacks while it fires, and the
// chance effects that hang on an attack: the blizzard, the arrow rain and the meteor.
#include "bag/battle_equip_cell.h"
#include "bag/fly_equip.h"
#include "bag/specific_manager.h"
#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/tick_areas.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr int kBlizzardPs = 19, kArrowRainPs = 25, kMeteorPs = 34;
constexpr int kCrossbowFirePs = 38, kBoltPs = 39, kStormPs = 40;
constexpr float kArrowRainLife = 5, kMeteorLife = 5;

// Falls back on the world origin when there is no hero, so callers get a usable position without a
// test.
Vec3 HeroPosition() {
    GameObject* hero = BattleManager::Instance()->playerTrans.get();
    return hero ? hero->transform().position() : Vec3{};
}

}  // namespace

// The crossbow storm.

void BattleEquipCell::Sp_GenerateLiannu() {
    const auto p = SpParams(trait::kStormCrossbow);
    // Attacks are held back for the storm, so even a cell without the trait has to resume them
    // before leaving.
    if (!p) {
        ResumeAfterStorm();
        return;
    }
    float a0 = 0, a1 = 0;
    if (const auto a = SpParams(trait::kStormCrossbowRate)) {
        a0 = (*a)[0];
        a1 = (*a)[1];
    }
    EquipManager* equips = EquipManager::Instance();
    // The same factor shortens the gap and the duration, so the number of bolts stays about the
    // same while they come faster. A gap of 0.2 over 2 seconds and, with a1 at 0.5, a gap of 0.1
    // over 1 second both give about ten.
    const float gap = (1 - a1) * (*p)[1];
    const float duration = (1 - a1) * (*p)[3];
    // Filled once, so buffs that change during the storm do not touch its bolts. The five fields
    // set here are the ones ShotLaunch copies; the rest keep their defaults.
    AttackSnapshot bolt;
    bolt.damage = (1 + a0) * DcCitiao_GetAtkBuff() * (1 + Sp_GetAtkBuff()) *
                  equips->GetAttack(equipDrawLevel, equipIndex, equipLevel) * (*p)[2];
    bolt.crit = Sp_GetCritBuff() + equips->GetCrit(equipIndex);
    bolt.critDmg = Sp_GetCritDmgBuff() + equips->GetCritDmg(equipIndex);
    bolt.flyDistance = equips->GetFlyDistance(equipIndex) / BattleManager::distanceWorldRate;
    bolt.atkRandom = equips->GetRandom(equipIndex);
    // A small random offset puts the storm slightly above the hero and not always in the same
    // spot.
    const Vec3 at = HeroPosition() +
                    Vec3{engine::Random::Range(-0.1f, 0.1f), engine::Random::Range(0.2f, 0.3f), 0};
    // LiannuIe destroys this object when the storm ends.
    GameObject* storm =
        SpawnBattlePs(kStormPs, BattleManager::Instance()->bulletParent.get(), at, -1);
    StartRoutine(LiannuIe(storm, gap, duration, bolt), kStormName);
}

// Fires one bolt at a time until the duration is used up or no target is left, then clears the
// storm and lets the cell attack again.
engine::Routine BattleEquipCell::LiannuIe(GameObject* stormObject, float gap, float duration,
                                          AttackSnapshot bolt) {
    BattleManager* battle = BattleManager::Instance();
    // The routine sleeps between bolts, and the storm may be destroyed in the meantime, so it is
    // looked up again on each round.
    engine::Ref<GameObject> storm(stormObject);
    engine::Ref<BattleEquipCell> self(this);
    // A bolt is fired before each wait. With a duration of 1 and a gap of 0.3 the loop sees 1,
    // 0.7, 0.4 and 0.1, which makes four bolts.
    while (duration > 0) {
        Enemy* target = battle->GetTarget(equipIndex, nullptr, "");
        // Leaves the loop and not the routine. The clean-up below must still run, or the cell
        // would stay without attacks.
        if (!target) break;
        // The bolts leave the storm while it stands; the hero stands in once it is cleared.
        const Vec3 from = storm ? storm->transform().position() : HeroPosition();
        const Vec3 dir = FlyEquip::Unit(target->transform().position() - from);
        if (GameObject* s = storm.get()) s->transform().SetRotation(FlyEquip::UpAlong(dir));
        if (FlyEquip* fly =
                FlyEquip::Make(battle->BattlePs(kBoltPs), battle->bulletParent.get(), from, dir)) {
            FlyEquip::Launch launch = ShotLaunch(bolt, dir, "十字弩");
            // A bolt's hit runs the knockback alone, not OnHit. The cell is held by reference
            // because the bolt may outlive it, and the knockback is read at the moment of impact.
            launch.atkAction = [self](Enemy* enemy, float) {
                BattleEquipCell* cell = self.get();
                if (!cell || !enemy) return;
                const float v = cell->SpValue(trait::kCrossbowKnockback);
                if (v > 0) enemy->OnJitui(v);
            };
            fly->Init(launch);
        }
        // A gap of nothing would fire the rest of the storm at once, for ever.
        if (!(gap > 0)) break;
        co_await engine::WaitSeconds{gap};
        duration -= gap;
    }
    // The marker belongs to the storm as well, and the field is emptied so that it does not keep
    // pointing at a destroyed object.
    if (GameObject* marker = liannuXuliGo.get()) engine::Destroy(marker);
    liannuXuliGo = nullptr;
    if (GameObject* s = storm.get()) engine::Destroy(s);
    ResumeAfterStorm();
}

// The chance effects of an attack.

void BattleEquipCell::Sp_GenerateBaofengxue(float dmg) {
    const auto p = SpParams(trait::kBlizzardStaff);
    // Reached from AttackTarget with the shot's damage, so it is rolled once per attack and not
    // per projectile.
    if (!p || !(engine::Random::Value() < (*p)[0])) return;
    BattleManager* battle = BattleManager::Instance();
    Enemy* target = battle->GetTarget(kIceStaff, nullptr, "随机目标");
    if (!target) return;
    // A radius of 2 with a bonus of 0.25 becomes 2.5. The picture and the area handed to Init
    // share it.
    const float radius = (*p)[1] * (1 + SpValue(trait::kBlizzardRadius));
    GameObject* area = SpawnScaledBattlePs(kBlizzardPs, target->transform().position(), radius, -1);
    auto* blizzard = area ? area->GetComponent<Baofengxue>() : nullptr;
    if (!blizzard) return;
    // Both stay at 0 for a cell without the chill, and are passed on like that.
    float chill = 0, chillTime = 0;
    if (const auto ice = SpParams(trait::kIceChill)) {
        chill = (*ice)[0];
        chillTime = (*ice)[1];
    }
    blizzard->Init((*p)[2], (*p)[3] * dmg, (*p)[4], radius, SpValue(trait::kBlizzardGrowth), chill,
                   chillTime);
}

// Shows the rain at once and leaves its damage to JianyuIe. The spot is fixed here, so the rain
// does not follow the monster it was aimed at.
void BattleEquipCell::Sp_GenerateJianyu(float dmg) {
    const auto p = SpParams(trait::kLightBow);
    if (!p) return;
    const float chance = (*p)[0] + SpValue(trait::kLightBowChance);
    if (!(engine::Random::Value() < chance)) return;
    Enemy* target = BattleManager::Instance()->GetTarget(kShortBow, nullptr, "随机目标");
    if (!target) return;
    const Vec3 at = target->transform().position();
    const float radius = (*p)[1];
    SpawnScaledBattlePs(kArrowRainPs, at, radius, kArrowRainLife);
    // Without the stun trait two zeros go to the debuff call.
    std::vector<float> stun{0, 0};
    if (const auto s = SpParams(trait::kLightBowStun)) stun = {(*s)[0], (*s)[1]};
    StartRoutine(JianyuIe(at, radius, (*p)[2] * dmg, stun), "JianyuIe");
}

engine::Routine BattleEquipCell::JianyuIe(Vec3 at, float radius, float damage,
                                          std::vector<float> stun) {
    co_await engine::WaitSeconds{kArrowRainDelay};
    std::vector<engine::Ref<Enemy>> victims;
    // Victims are collected after the delay, so those who walked out escape and those who walked
    // in are hit.
    for (Enemy* e : BattleManager::Instance()->GetTarget(radius, at)) victims.emplace_back(e);
    for (const engine::Ref<Enemy>& victim : victims) {
        // The attacker is null, so this damage does not come back to the cell as a hit of its own.
        // The reference is fetched again for the stun because the damage may have removed the
        // monster.
        if (Enemy* e = victim.get()) e->OnAttack(nullptr, "弓箭", damage, false, 0, true);
        if (Enemy* e = victim.get()) e->AddDizzDebuff(stun[0], stun[1]);
    }
}

void BattleEquipCell::Sp_GenerateYunshi(float dmg) {
    const auto p = SpParams(trait::kMeteor);
    if (!p) return;
    const float chance = (*p)[0] + SpValue(trait::kMeteorChance);
    if (!(engine::Random::Value() < chance)) return;
    bool second = false;
    float secondFactor = 0;
    // The second meteor is decided before the first falls. With 100 damage, a factor of 2 and a
    // second factor of 0.5, the first deals 200 and the second 100.
    if (const auto q = SpParams(trait::kMeteorExtra)) {
        second = engine::Random::Value() < (*q)[0];
        secondFactor = (*q)[1];
    }
    const float first = (*p)[2] * dmg;
    StartRoutine(YunshiIe((*p)[1], first, secondFactor * first, second), "YunshiIe");
}

engine::Routine BattleEquipCell::YunshiIe(float radius, float damage, float secondDamage,
                                          bool second) {
    BattleManager* battle = BattleManager::Instance();
    // The falls come one after the other. The second picks its target only once the first has
    // landed, so it may come down somewhere else.
    for (int fall = 0; fall < (second ? 2 : 1); ++fall) {
        Enemy* target = battle->GetTarget(kFireBook, nullptr, "随机目标");
        if (!target) co_return;  // and no second meteor
        const Vec3 at = target->transform().position();
        SpawnScaledBattlePs(kMeteorPs, at, radius, kMeteorLife);
        co_await engine::WaitSeconds{kMeteorDelay};
        std::vector<engine::Ref<Enemy>> victims;
        for (Enemy* e : battle->GetTarget(radius, at)) victims.emplace_back(e);
        // The first fall uses the full damage and the second its own share.
        const float hit = fall == 0 ? damage : secondDamage;
        for (const engine::Ref<Enemy>& victim : victims)
            if (Enemy* e = victim.get()) e->OnAttack(nullptr, "火球术", hit, false, 0, true);
    }
}

// The crossbow's fire zone, set off by a monster's intake.

void BattleEquipCell::Sp_GenerateShizinuFire(float dmg, Enemy* from) {
    const auto p = SpParams(trait::kFireCrossbow);
    // The zone is laid where the given monster stands now, so without a monster there is nothing
    // to do.
    if (!p || !from || !(engine::Random::Value() < (*p)[0])) return;
    const float radius = (*p)[1];
    GameObject* area =
        SpawnScaledBattlePs(kCrossbowFirePs, from->transform().position(), radius, -1);
    auto* fire = area ? area->GetComponent<ShizinuFire>() : nullptr;
    if (!fire) return;
    // One bonus shortens its value and the other lengthens its own: 1 with 0.2 becomes 0.8, and 5
    // with 0.4 becomes 7.
    fire->Init((*p)[2] * (1 - SpValue(trait::kFireCrossbowGap)), (*p)[3] * dmg,
               (*p)[4] * (1 + SpValue(trait::kFireCrossbowTime)), radius);
}

}  // namespace game
