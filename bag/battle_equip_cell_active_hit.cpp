// What a fight cell's traits hang on a hit: the projectiles' hit callback, the thunder
// staff's magnetic storm, the ice split, and the effects a monster's intake sets off
// in the attacking cell (burn balls, the poison burst, the water sword's heals, the
// dark bow's kill and weakening).
#include <algorithm>

#include "bag/battle_equip_cell.h"
#include "bag/fly_equip.h"
#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/player.h"
#include "battle/zhuoshao_ball.h"
#include "core/counter.h"
#include "core/table_access.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr int kPoisonBurstPs = 4, kSplitBulletPs = 7, kBurnBallPs = 17, kDrunkPs = 46;
constexpr int kBrickSplashPs = 47;  // plus the merge level
constexpr float kDrunkLife = 2, kBrickSplashLife = 1;
constexpr float kColliderDepth = 100;

// The comparison is strict, so a chance of 0 fails even on a draw of 0. Callers pass sums of a
// trait's own chance and its bonuses without clamping them first.
bool Roll(float chance) {
    return engine::Random::Value() < chance;
}

// Looks the hero up afresh on each call, and gives null when there is no hero object or it carries
// no Player, so the result has to be tested before use.
Player* Hero() {
    GameObject* hero = BattleManager::Instance()->playerTrans.get();
    return hero ? hero->GetComponent<Player>() : nullptr;
}

}  // namespace

// Runs the cell's hit traits in a fixed order; a trait the cell lacks gives no parameters, or a
// value of 0, and its step is passed over. The two damages are not interchangeable: base is the
// shot's own damage and scales the poisons, while hitDamage is what the projectile reports for
// this hit and scales the blasts, orbs and burns.
void BattleEquipCell::OnHit(Enemy* enemy, float hitDamage, float base) {
    if (!enemy) return;
    // An effect below may remove the monster and leave the raw pointer dangling. This reference is
    // therefore tested again between steps, and a new step that can kill needs the same test after
    // it.
    engine::Ref<Enemy> hit(enemy);
    // Read before anything moves the monster. The explosion, quake, nova and orbs thus centre on
    // the place of the hit even after the crossbow's knockback in step 5.
    const Vec3 pos = enemy->transform().position();
    // 1. The axe's heavy wound.
    if (const auto p = SpParams(trait::kAxeWound); p && Roll((*p)[0]))
        enemy->AddZhongshangDebuff((*p)[1], (*p)[2]);
    // 2. The dark star's.
    if (const auto p = SpParams(trait::kDarkStar)) {
        const float chance = (*p)[0] + SpValue(trait::kDarkStarChance);
        if (Roll(chance)) enemy->AddZhongshangDebuff((*p)[1], (*p)[2]);
    }
    // 3. The bottle's poison, several stacks of it when strong.
    if (const auto p = SpParams(trait::kBottlePoison)) {
        // Extra stacks beyond the first. They stay at 0 when the cell lacks the strong poison or
        // its roll fails.
        int32_t extra = 0;
        const auto strong = SpParams(trait::kStrongPoison);
        if (strong && Roll((*strong)[0] + SpValue(trait::kStrongPoisonChance)))
            extra = TraitCount((*strong)[1]);
        // The gap bonus shortens the time between ticks: a gap of 1 with a bonus of 0.25 becomes
        // 0.75. Damage and duration grow with their bonuses instead.
        const float gap = (1 - SpValue(trait::kStrongPoisonGap)) * (*p)[0];
        const float damage = base * (*p)[1] * (1 + SpValue(trait::kBottlePoisonDmg));
        const float hold = (*p)[2] * (1 + SpValue(trait::kBottlePoisonTime));
        // The bound is inclusive, so one stack lands even with no extras, and 2 extras make 3. The
        // last argument tells whether the cell has the strong poison at all, not whether its roll
        // succeeded.
        for (int32_t i = 0; i <= extra; ++i)
            if (Enemy* e = hit.get())
                e->AddZhongduDebuff("毒药瓶", gap, damage, hold, strong.has_value());
    }
    // The poison loop goes through the reference, but the next steps use the raw pointer again.
    if (!hit) return;
    // 4. The poison blade's poison, at any level.
    if (const auto p = SpParams(trait::kPoisonBlade))
        enemy->AddZhongduDebuff("匕首", (*p)[2], (*p)[3] * base, (*p)[4], false);
    // 5. The crossbow's knockback.
    if (const float v = SpValue(trait::kCrossbowKnockback); v > 0) enemy->OnJitui(v);
    // 6. The fire book's explosion, whose victims take the blast burn too.
    if (const auto p = SpParams(trait::kBookExplosion)) {
        const float radius = (*p)[0] * (1 + SpValue(trait::kBookExplosionRadius));
        // A hit of 100 with a factor of 0.5 and a bonus of 0.2 explodes for 100 * 0.5 * 1.2 = 60.
        // The burn in the callback is still worked out from the full 100.
        const float damage = hitDamage * (*p)[1] * (1 + SpValue(trait::kBookExplosionDmg));
        ExtraRamdonAttack("火球术", radius, pos, damage,
                          [this, hitDamage](Enemy* victim) { BlastBurn(victim, hitDamage); });
    }
    if (!hit) return;
    // 7. The hammer's quake.
    if (const auto p = SpParams(trait::kHammerQuake)) {
        const float radius = (*p)[0] * (1 + SpValue(trait::kHammerQuakeRadius));
        ExtraRamdonAttack("裂地锤", radius, pos, hitDamage * (*p)[1], nullptr);
    }
    if (!hit) return;
    // 8. The frost nova: no attacker, so its victims run no hooks of this cell.
    if (const auto p = SpParams(trait::kFrostStaff)) {
        const float radius = (*p)[0] * (1 + SpValue(trait::kFrostNovaRadius));
        const auto chill = SpParams(trait::kIceChill);
        const auto freeze = SpParams(trait::kFrostNovaFreeze);
        ExtraRamdonAttack("寒冰杖", radius, pos, hitDamage * (*p)[1],
                          [chill, freeze](Enemy* victim) {
                              // The chill is the condition for both effects. The freeze takes its
                              // second value from the chill's parameters, so it cannot be applied
                              // without them.
                              if (!chill) return;
                              victim->AddIceDebuff((*chill)[0], (*chill)[1]);
                              if (freeze) victim->AddFreezeDebuff((*freeze)[0], (*chill)[1]);
                          });
    }
    if (!hit) return;
    // 9. The dark axe's heal orb, likelier while the hero is low.
    if (const auto p = SpParams(trait::kDarkAxe)) {
        // With a base chance of 0.1 and a low-health bonus of 0.2, a hero strictly under the
        // threshold gives 0.3. Without a hero the base chance stands.
        float chance = (*p)[0];
        if (const auto low = SpParams(trait::kDarkAxeLowHp))
            if (Player* hero = Hero(); hero && hero->GetHpPercent() < (*low)[0])
                chance += (*low)[1];
        if (Roll(chance)) Sp_GenerateHpReviveBall((*p)[1] * hitDamage, pos);
    }
    // 10. The earth axe's shield orb, stronger beside armour.
    if (const auto p = SpParams(trait::kEarthAxe); p && Roll((*p)[0])) {
        // The armour bonus as a fraction. At 0.1 a piece, three neighbouring armour cells give 0.3
        // and the orb is 1.3 times as strong; an empty neighbour reference is not counted.
        float e = 0;
        if (const float v = SpValue(trait::kEarthAxeArmour); v > 0) {
            int32_t armour = 0;
            for (const auto& near : nearEquipList)
                if (BattleEquipCell* cell = near.get(); cell && cell->CheckIsFangju()) ++armour;
            e = v * static_cast<float>(armour);
        }
        Sp_GenerateShieldReviveBall((*p)[1] * (1 + e) * hitDamage, pos);
    }
    if (!hit) return;
    // 11. The paralysing poison.
    if (const auto p = SpParams(trait::kParalysis)) {
        // The slow is capped at 1, so 0.7 with a bonus of 0.5 gives 1 and not 1.2. The chance has
        // no such cap.
        if (Roll((*p)[0] + SpValue(trait::kParalysisChance)))
            enemy->AddMabiDebuff(std::min((*p)[1] + SpValue(trait::kParalysisSlow), 1.f), (*p)[2]);
    }
    // 12. The blast burn.
    BlastBurn(enemy, hitDamage);
    // 13. The gourd's drunk cloud around the monster, while it is there.
    if (const auto p = SpParams(trait::kGourdDrunk); p && hit) {
        // The position is read again here because the knockbacks above may have moved the monster
        // since the hit.
        const Vec3 at = enemy->transform().position();
        const float radius = (*p)[1];
        const float chance = (*p)[0] + SpValue(trait::kGourdDrunkChance);
        const float miss = (*p)[3] + SpValue(trait::kGourdDrunkMiss);
        // The monsters found are held by reference before any debuff is applied, so one that
        // disappears during the loop is skipped. Each rolls its own chance.
        std::vector<engine::Ref<Enemy>> near;
        for (Enemy* e : BattleManager::Instance()->GetTarget(radius, at)) near.emplace_back(e);
        for (const engine::Ref<Enemy>& other : near)
            if (Enemy* e = other.get(); e && Roll(chance))
                e->AddZuijiuDebuff((*p)[2], miss, (*p)[4]);
        // Drawn with the radius of the search, and shown even when no monster failed its roll.
        SpawnScaledBattlePs(kDrunkPs, at, radius, kDrunkLife);
    }
    if (!hit) return;
    // 14 to 16. The brick's knockback, stun and splash.
    if (const auto p = SpParams(trait::kBrickKnockback); p && Roll((*p)[0]))
        enemy->OnJitui(engine::Random::Range((*p)[1], (*p)[2]));
    // The three brick traits roll independently, so one hit may trigger none, one or several of
    // them.
    if (const auto p = SpParams(trait::kBrickStun); p && Roll((*p)[0]))
        enemy->AddDizzDebuff(1, engine::Random::Range((*p)[1], (*p)[2]));
    if (const auto p = SpParams(trait::kBrickSplash); p && Roll((*p)[0])) {
        // Drawn once and kept, so that the damage area and the splash effect have the same size.
        const float radius = engine::Random::Range((*p)[1], (*p)[2]);
        // Follows the monster if the knockback moved it, and falls back on the place of the hit if
        // it is gone.
        const Vec3 at = hit ? enemy->transform().position() : pos;
        ExtraRamdonAttack("板砖", radius, at, (*p)[3] * hitDamage, nullptr);
        // The effect number depends on the level: a level-3 brick shows 47 + 3 = 50.
        SpawnScaledBattlePs(kBrickSplashPs + equipLevel, at, radius, kBrickSplashLife);
    }
}

// Reached from OnHit for the struck monster and from the book explosion for each of its victims.
// The index test makes the call harmless for cells that are not a fire book.
void BattleEquipCell::BlastBurn(Enemy* enemy, float hitDamage) {
    if (equipIndex != kFireBook || !enemy) return;
    // Its own level rule: the book at 5, or one below 5 beside a book at 5.
    const auto p = SpParamsAnyLevel(trait::kPyroblast);
    if (!p) return;
    // A fire book below level 5 burns only beside a level-5 one.
    bool applies = equipLevel == 5;
    // Neighbours can only switch the burn on. A level-5 book needs none of them, and a lower one
    // needs a single level-5 book among them.
    for (const auto& near : nearEquipList)
        if (BattleEquipCell* cell = near.get();
            cell && cell->equipIndex == kFireBook && cell->equipLevel == 5)
            applies = true;
    if (!applies) return;
    engine::Ref<Enemy> hit(enemy);
    if (Roll((*p)[0] + SpValue(trait::kPyroblastChance)))
        enemy->AddZhuoshaoDebuff("火球术", (*p)[1], hitDamage * (*p)[2], (*p)[3]);
    // The knockback does not depend on the burn's roll. It does need the level rule above to be
    // met, and the monster to have outlived the debuff.
    if (const float v = SpValue(trait::kPyroblastKnockback); v > 0)
        if (Enemy* e = hit.get()) e->OnJitui(v);
}

// Called by Strike after the main hit, with the damage after any critical. A strike of 200 with a
// factor of 0.5 deals 100 in the storm's area.
void BattleEquipCell::Sp_Cibao(Vec3 at, float strikeDamage) {
    const auto p = SpParams(trait::kThunderStorm);
    if (!p) return;
    const auto wound = SpParams(trait::kThunderStormWound);
    // The wound parameters are captured by value, so the callback does not rely on this function's
    // locals. Each victim has its own roll.
    ExtraRamdonAttack("落雷杖", (*p)[0], at, strikeDamage * (*p)[1], [wound](Enemy* victim) {
        if (wound && Roll((*wound)[0])) victim->AddCibaoZhongshangDebuff((*wound)[1], (*wound)[2]);
    });
}

// Fires a fan of small bullets from a point a little ahead of pos. They carry the given damage
// scaled by the trait and the critical values of the caller, not new ones from the cell.
void BattleEquipCell::GenerateFenlie(float damage, float crit, float critMul, Vec3 dir, Vec3 pos,
                                     Enemy* enemy) {
    const auto p = SpParams(trait::kIceSplit);
    if (!p) return;
    const int32_t count = TraitCount((*p)[0]);
    // The direction list starts with one entry, so without this test a count of 0 would still fire
    // a bullet.
    if (count < 1) return;
    BattleManager* battle = BattleManager::Instance();
    GameObject* tmpl = battle->BattlePs(kSplitBulletPs);
    GameObject* parent = battle->playerTrans.get();
    EquipManager* equips = EquipManager::Instance();
    const std::string& sprite =
        TableAt(equips->hanbingBulletSmallSprite, equipLevel - 1, "hanbingBulletSmallSprite");
    const Vec3 start = pos + dir * kSplitStep;
    // The fan: d, then alternately to either side, a tenth of a step further each pair.
    std::vector<Vec3> dirs{dir};
    const Vec3 side = FlyEquip::Unit(Vec3::Cross({0, 0, 1}, dir));
    // Adds count - 1 directions to the central one. For a count of 4, j runs 0, 1, 2 and k is -1,
    // 1, -2, so an even count leaves one side with a bullet more.
    for (int32_t j = 0; j + 2 <= count; ++j) {
        float k = static_cast<float>(j / 2 + 1);
        if (j % 2 == 0) k = -k;
        // For a unit direction, a sideways step of 1 against 10 forward turns the first pair by
        // about 5.7 degrees.
        dirs.push_back(FlyEquip::Unit(dir * 10.f + side * k));
    }
    engine::Ref<BattleEquipCell> self(this);
    const auto chill = SpParams(trait::kIceChill);
    for (const Vec3& d : dirs) {
        FlyEquip* fly = FlyEquip::Make(tmpl, parent, start, d);
        // One failed bullet ends the fan, while those already launched fly on.
        if (!fly) return;
        GameObject* bullet = fly->gameObject();
        bullet->transform().SetLocalScale({1, 1, 1});
        if (GameObject* imageNode = bullet->Find("image"))
            if (auto* image = imageNode->GetComponent<engine::Image>(); image && !sprite.empty())
                image->sprite = sprite;
        // The size comes from the bullet's own rectangle, not from its picture as in CreateBullet.
        if (auto* box = bullet->GetComponent<engine::BoxCollider>()) {
            const engine::Vec2 size = bullet->transform().sizeDelta;
            box->SetSize({size.x, size.y, kColliderDepth});
        }
        FlyEquip::Launch launch;
        launch.dir = d;
        launch.equipIndex = equipIndex;
        launch.equipLevel = equipLevel;
        launch.damage = (*p)[1] * damage;
        launch.from = nullptr;  // no source: split bullets never split again
        launch.fromName = "寒冰杖";
        launch.crit = crit;
        launch.critDmg = critMul;
        launch.flyDistance = kSplitDistance;
        // A split bullet does not go through OnHit. Its hit adds the chill, if the cell has it,
        // and none of the other hit traits.
        launch.atkAction = [chill](Enemy* e, float) {
            if (chill && e) e->AddIceDebuff((*chill)[0], (*chill)[1]);
        };
        launch.ignoreEnemy = enemy;
        fly->Init(launch);
    }
}

// Effects a monster's intake sets off.

void BattleEquipCell::Sp_Huozhijian(float dmg, Vec3 pos, Enemy* onCritEnemy) {
    const auto p = SpParams(trait::kFireSword);
    if (!p) return;
    BattleManager* battle = BattleManager::Instance();
    // The trait's own count plus the bonus targets, so 2 and 1 ask for three monsters.
    const int32_t count = TraitCount((*p)[0]) + SpCount(trait::kFireSwordTargets);
    for (Enemy* target : battle->GetTargetByCount(count, onCritEnemy)) {
        const Vec3 dir = FlyEquip::Unit(target->transform().position() - pos);
        GameObject* ball = SpawnBattlePs(kBurnBallPs, battle->bulletParent.get(), pos, -1);
        auto* burn = ball ? ball->GetComponent<ZhuoshaoBall>() : nullptr;
        // A ball that could not be made costs only its own target; the others still get theirs.
        if (!burn) continue;
        ball->transform().SetRotation(FlyEquip::UpAlong(dir));
        burn->Init(dir, (*p)[1], (*p)[2] * dmg, (*p)[3], onCritEnemy);
    }
}

void BattleEquipCell::Sp_Duzhiren(Vec3 pos, float dmg) {
    // The blade's burst is its second form's; its poison on hit is not.
    const auto p = SpParamsAnyLevel(trait::kPoisonBlade);
    // The lookup ignores the level, so the level has to be tested here.
    if (!p || equipLevel != 5) return;
    const auto g = SpParams(trait::kPoisonBladeBurstPoison);
    const float radius = (*p)[0];
    ExtraRamdonAttack("匕首", radius, pos, (*p)[1] * dmg, [g, dmg](Enemy* victim) {
        if (g) victim->AddZhongduDebuff("匕首", (*g)[0], (*g)[1] * dmg, (*g)[2], false);
    });
    // The burst is shown whether or not it reached a monster or left poison.
    SpawnScaledBattlePs(kPoisonBurstPs, pos, radius, kAreaPsSeconds);
}

void BattleEquipCell::Sp_Shuizhijian(float dmg, Vec3 pos) {
    // A missing trait reads as 0, which creates no orb.
    const float v = SpValue(trait::kWaterSword);
    if (v > 0) Sp_GenerateHpReviveBall(v * dmg, pos);
}

// This cell must be of the water element, but the strength comes from its left and right
// neighbours. Two of them at 0.1 each make one orb worth 0.2 of the damage, not two orbs.
void BattleEquipCell::Sp_ShuizhijianBuff(float dmg, Vec3 pos) {
    if (GetElement() != kWaterElement) return;
    float s = 0;
    for (const auto& near : nearEquipList_LeftRight)
        if (BattleEquipCell* cell = near.get())
            if (const float v = cell->SpValue(trait::kWaterSwordAssist); v > 0) s += v;
    if (s > 0) Sp_GenerateHpReviveBall(s * dmg, pos);
}

void BattleEquipCell::Sp_Miaosha(Enemy* enemy, int32_t enemyType) {
    // The type is compared before the chance is drawn, so other monsters never reach the roll.
    if (!enemy || enemy->GetEnemyType() != enemyType) return;
    const auto p = SpParams(trait::kDarkBow);
    if (!p) return;
    if (Roll((*p)[0] + SpValue(trait::kDarkBowChance))) enemy->AddMiaoSha(gameObject());
}

void BattleEquipCell::Sp_ReduceEnemyAtk(Enemy* enemy) {
    if (!enemy) return;
    // There is no roll here: the weakening is applied on each call while the cell has the trait.
    if (const auto p = SpParams(trait::kDarkBowWeaken)) enemy->AddXuruoDebuff((*p)[0], (*p)[1]);
}

}  // namespace game
