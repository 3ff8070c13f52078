// One attack of a fight cell: its snapshot, its salvos and the projectiles they
// fire (or the thunder staff's strikes).
#include <cmath>

#include "bag/battle_equip_cell.h"
#include "bag/fly_equip.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/player.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/pool.h"
#include "engine/ui/image.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

using engine::Vec3;

Player* Hero() {
    engine::GameObject* hero = BattleManager::Instance()->playerTrans.get();
    return hero ? hero->GetComponent<Player>() : nullptr;
}

// Gives the world origin when there is no hero, so a shot is still built from a valid position.
Vec3 HeroPosition() {
    engine::GameObject* hero = BattleManager::Instance()->playerTrans.get();
    return hero ? hero->transform().position() : Vec3{};
}

constexpr float kColliderDepth = 100;  // the collider's depth

}  // namespace

// The first direction is d itself, and the others alternate between its two sides. A count of 3 is
// symmetric, a count of 2 has a single side shot, and a count below 1 gives an empty list.
std::vector<Vec3> BattleEquipCell::FanDirections(Vec3 d, int32_t n) {
    std::vector<Vec3> out;
    if (n < 1) return out;
    out.push_back(d);
    const Vec3 p = FlyEquip::Unit(Vec3::Cross({0, 0, 1}, d));
    for (int32_t j = 0; j + 2 <= n; ++j) {
        float k = static_cast<float>(j / 2 + 1);
        if (j % 2 == 0) k = -k;
        // With d of unit length, the first pair turns by about 9.5 degrees (1 against 6) and the
        // second by about 18.4 (2 against 6).
        out.push_back(FlyEquip::Unit(d * 6.f + p * k));
    }
    return out;
}

void BattleEquipCell::AttackTarget() {
    BattleManager* battle = BattleManager::Instance();
    // 1. The developer switch skips the attack; the regeneration still runs.
    if (!battle->playerCouldAttack) return;
    // 2.
    Sp_huluHuixue();
    // 3. A piece without attack only regenerates.
    EquipManager* equips = EquipManager::Instance();
    // The attack value without buffs. It is multiplied by them further down, once it is known that
    // the attack takes place.
    const float base = equips->GetAttack(equipDrawLevel, equipIndex, equipLevel);
    if (!(base > 0)) return;
    // 4. The crossbow storm, when it fires, stands in for the attack.
    Enemy* target = battle->GetTarget(equipIndex, nullptr, "");
    // Without a monster to aim at, neither the storm check nor the chance effects run.
    if (!target) return;
    if (Sp_CheckHasLiannuPower()) return;
    // 5.
    if (Player* hero = Hero()) hero->AttackAnima();
    // 6.
    AttackSnapshot shot;
    // ShootIe picks its targets anew for each salvo, so this one is not necessarily the one that
    // is hit.
    shot.target = target;
    const int32_t duochong = Sp_GetDuochongCount();
    // This count is used as it is and raised to at least 1, whereas the counts below are bonuses
    // added to 1.
    shot.duochongCount = duochong >= 1 ? duochong : 1;
    shot.chuantouCount = 1 + Sp_GetChuantouCount();
    shot.tansheCount = 1 + Sp_GetTansheCount();
    shot.lineLianfaCount = 1 + Sp_GetLineLianfaCount();
    shot.lianfaCount = 1 + Sp_GetLianfaCount();
    shot.bounceCount = Sp_BoundBounce();
    shot.bounceAllCount = 0;
    shot.moveTime = 5;
    shot.flySpeedAdd = 1 + Sp_ZuqiuFlySpeed();
    shot.sizeSpAdd = 1 + Sp_GetSizeAdd();
    shot.flyDistance = (1 + Sp_GetFlyDistanceAdd()) * equips->GetFlyDistance(equipIndex) /
                       BattleManager::distanceWorldRate;
    shot.crit = Sp_GetCritBuff() + equips->GetCrit(equipIndex);
    shot.critDmg = Sp_GetCritDmgBuff() + equips->GetCritDmg(equipIndex);
    shot.atkRandom = Sp_GetZhongduRandom() + equips->GetRandom(equipIndex);
    shot.couldHuixuan = Sp_CheckHasHuixuanPower();
    // Has to follow the sum above, which would otherwise overwrite the forced critical.
    if (Sp_GetSwordIsCrit()) shot.crit = 1;
    // The chance effects below take this buffed damage, so it must be set before them.
    shot.damage = (1 + Sp_GetAtkBuff()) * DcCitiao_GetAtkBuff() * base;
    // 7.
    Sp_GenerateBaofengxue(shot.damage);
    Sp_GenerateJianyu(shot.damage);
    Sp_GenerateYunshi(shot.damage);
    // 8.
    const float bounceTime = Sp_ZuqiuFntanTime();
    // A bounce time replaces the default of 5 and raises the general bounce count from 0 to 999,
    // so the flight time becomes the practical limit.
    if (bounceTime > 0) {
        shot.moveTime = bounceTime;
        shot.bounceAllCount = 999;
    }
    // 9.
    StartRoutine(ShootIe(shot), "ShootIe");
}

// The snapshot is passed by value because the routine goes on after AttackTarget has returned.
// Buffs changed between salvos do not alter it. With 2 salvos of 3 rows and a fan of 5, it fires
// 30 projectiles.
engine::Routine BattleEquipCell::ShootIe(AttackSnapshot shot) {
    BattleManager* battle = BattleManager::Instance();
    co_await engine::WaitSeconds{kSalvoWait};
    for (int32_t i = 0; i < shot.lianfaCount; ++i) {
        // A new target for every salvo; none ends the attack.
        Enemy* target = battle->GetTarget(equipIndex, nullptr, "");
        if (!target) co_return;
        // Fixed for the whole salvo: later rows aim at the same place even if the monster has
        // moved or died.
        const Vec3 at = target->transform().position();
        // The thunder staff strikes once per salvo, so the row and fan counts have no effect on
        // it.
        if (equipIndex == kThunderStaff) {
            Strike(shot, target, at);
            co_await engine::WaitSeconds{kShotGap};
            continue;
        }
        for (int32_t c = 0; c < shot.lineLianfaCount; ++c) {
            // The hero's position is read for each row, so the aim is corrected when the hero
            // moves.
            const Vec3 d = FlyEquip::Unit(at - HeroPosition());
            for (const Vec3& dir : FanDirections(d, shot.duochongCount)) CreateBullet(shot, dir);
            co_await engine::WaitSeconds{kShotGap};
        }
        // Comes on top of the wait after the last row, so two salvos are two gaps apart.
        co_await engine::WaitSeconds{kShotGap};
    }
}

void BattleEquipCell::Strike(const AttackSnapshot& shot, Enemy* target, Vec3 at) {
    // The strike's look, from the piece's pool, for its life.
    if (FlyEquip* look = FlyEquip::Spawn(kThunderStaff, at, {0, 1, 0}))
        engine::Pool::Return(look->gameObject(), kThunderLife);
    if (!target) return;
    // There is no projectile to decide the critical, so it is drawn here. The damage passed on is
    // already multiplied: 100 with a factor of 2 arrives as 200, with the flag set.
    const bool isCrit = engine::Random::Value() < shot.crit;
    const float damage = isCrit ? shot.damage * shot.critDmg : shot.damage;
    engine::Ref<Enemy> struck(target);
    target->OnAttack(gameObject(), "落雷杖", damage, isCrit, 0, true);
    // The hit may have removed the monster. The storm then falls on the position taken before it,
    // and otherwise on where the monster is now.
    Sp_Cibao(struck ? struck->transform().position() : at, damage);
}

// Takes a projectile from the hero's position, dresses it for the cell's level, then fills its
// launch data and starts it. Init comes last because it needs the complete data.
void BattleEquipCell::CreateBullet(const AttackSnapshot& shot, Vec3 dir) {
    FlyEquip* fly = FlyEquip::Spawn(equipIndex, HeroPosition(), dir);
    if (!fly) return;
    EquipManager* equips = EquipManager::Instance();
    engine::GameObject* bullet = fly->gameObject();
    engine::GameObject* imageNode = bullet->Find("image");
    if (auto* image = imageNode ? imageNode->GetComponent<engine::Image>() : nullptr) {
        image->sprite = equips->GetEquipBulletSprite(equipIndex, equipLevel);
        // Must come before the collider is sized, since the picture's rectangle is read from its
        // new sprite.
        image->SetNativeSize();
        // The collider as wide and high as the picture.
        if (auto* box = bullet->GetComponent<engine::BoxCollider>()) {
            const engine::Vec2 size = imageNode->transform().sizeDelta;
            box->SetSize({size.x, size.y, kColliderDepth});
        }
        // A level-5 piece shows its second form's effect on its shots.
        const std::string name = equips->GetEquipName(equipIndex);
        const auto& forms = BattleManager::Instance()->doubleEquipStateDic;
        // The form table may be absent or have no entry for this piece; the shot then goes without
        // the extra effect.
        if (equipLevel == 5 && forms && forms->contains(name))
            if (engine::GameObject* ps = equips->GetDoubleEquipPs(equipIndex, forms->at(name))) {
                engine::GameObject* effect = engine::Instantiate(ps, imageNode);
                effect->name = FlyEquip::kFormPsName;
                effect->SetActive(true);
            }
    }
    // Starts from the template's scale and not the current one, so the size bonus does not pile up
    // on a projectile that is used again.
    bullet->transform().SetLocalScale(fly->TemplateScale() * shot.sizeSpAdd);
    // The shared fields come from ShotLaunch. Those added below are what sets a normal shot apart
    // from a storm bolt, which leaves them at their defaults.
    FlyEquip::Launch launch = ShotLaunch(shot, dir, equips->GetEquipName(equipIndex));
    launch.chuantouCount = shot.chuantouCount;
    launch.tansheCount = shot.tansheCount;
    launch.bounceCount = shot.bounceCount;
    launch.bounceAllCount = shot.bounceAllCount;
    launch.moveTime = shot.moveTime;
    launch.flySpeedAdd = shot.flySpeedAdd;
    launch.chuantouPower = CheckHasChuantouPower();
    launch.huixuanPower = shot.couldHuixuan;
    launch.couldRotate = CheckBulletIsRotate();
    engine::Ref<BattleEquipCell> self(this);
    const float base = shot.damage;
    // The projectile may outlive its cell, so the cell is looked up at impact and the hit traits
    // are dropped if it is gone. The captured base is the damage of this shot, whatever buffs have
    // changed since.
    launch.atkAction = [self, base](Enemy* enemy, float damage) {
        if (BattleEquipCell* cell = self.get()) cell->OnHit(enemy, damage, base);
    };
    fly->Init(launch);
}

// Used by CreateBullet and by the crossbow storm. It names this cell as the source, which the
// split bullets deliberately leave out.
FlyEquip::Launch BattleEquipCell::ShotLaunch(const AttackSnapshot& shot, engine::Vec3 dir,
                                             std::string fromName) {
    FlyEquip::Launch launch;
    launch.dir = dir;
    launch.equipIndex = equipIndex;
    launch.equipLevel = equipLevel;
    launch.damage = shot.damage;
    launch.from = this;
    launch.fromName = std::move(fromName);
    launch.crit = shot.crit;
    launch.critDmg = shot.critDmg;
    launch.flyDistance = shot.flyDistance;
    launch.atkRandom = shot.atkRandom;
    return launch;
}

}  // namespace game
