// What the fight cell's traits set off beyond its sums: the area attack, the heal and
// shield orbs, the gourd's heal, the enchantments of other pieces and the charge
// counters of the boomerang and the crossbow.
#include <cmath>

#include "bag/battle_equip_cell.h"
#include "bag/equip.h"
#include "bag/fly_equip.h"
#include "bag/specific_manager.h"
#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "engine/base/random.h"
#include "engine/motion/tween.h"
#include "engine/scene/game_object.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr int kChargePs = 6;
constexpr int kHpOrbPs = 20, kShieldOrbPs = 21;
// Each enchantment has a look for the flight and one for the cell it reaches. The order of the
// numbers differs: fire flies with 29 and lands with 30, water flies with 43 and lands with 42.
constexpr int kFireFlyPs = 29, kFireOnCellPs = 30, kWaterOnCellPs = 42, kWaterFlyPs = 43;

Player* Hero() {
    GameObject* hero = BattleManager::Instance()->playerTrans.get();
    return hero ? hero->GetComponent<Player>() : nullptr;
}

// The area traits whose look the area attack leaves at its point.
struct AreaLook {
    // A reference, so the rule has to outlive the table; the rows below point at the constants of
    // the trait table.
    const EquipTraitRule& trait;
    int ps;
};
constexpr AreaLook kAreaLooks[] = {
    {trait::kBookExplosion, 5},
    {trait::kHammerQuake, 12},
    {trait::kThunderStorm, 14},
    {trait::kFrostStaff, 18},
};

}  // namespace

// The area attack.

void BattleEquipCell::ExtraRamdonAttack(const std::string& fromName, float random, Vec3 pos,
                                        float dmg, const std::function<void(Enemy*)>& action) {
    BattleManager* battle = BattleManager::Instance();
    // The victims first: a hit may kill one, and its death may set off another area.
    std::vector<engine::Ref<Enemy>> victims;
    for (Enemy* e : battle->GetTarget(random, pos)) victims.emplace_back(e);
    GameObject* attacker = fromName == "寒冰杖" ? nullptr : gameObject();
    // The reference is resolved again before the hit and before the action, because an earlier
    // victim's death, or this hit itself, may have removed the monster. The action is skipped for
    // one that is gone.
    for (const engine::Ref<Enemy>& victim : victims) {
        if (Enemy* e = victim.get()) e->OnAttack(attacker, fromName, dmg, false, 0, true);
        if (Enemy* e = victim.get(); e && action) action(e);
    }
    // The looks appear even when no monster was in reach. Every row is tested on its own, so a
    // cell with several of these traits would show several looks.
    for (const AreaLook& look : kAreaLooks)
        if (SpOn(look.trait)) SpawnScaledBattlePs(look.ps, pos, random, kAreaPsSeconds);
}

// Orbs.

void BattleEquipCell::FlyOrb(int32_t slot, float value, Vec3 pos, bool shield) {
    // Written as a negated test so that a value that is not a number is turned away too.
    if (!(value > 0)) return;
    BattleManager* battle = BattleManager::Instance();
    GameObject* orb = SpawnBattlePs(slot, battle->bulletParent.get(), pos, -1);
    Player* hero = Hero();
    if (!orb || !hero) return;
    engine::Ref<GameObject> self(orb);
    // The landing point is the hero's position at launch and does not follow him. The value still
    // reaches him on landing, wherever he stands by then.
    engine::Tween::Jump(orb, hero->transform().position(), kOrbJumpHeight, 1, kOrbFlight)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, value, shield] {
            // The orb may be gone and the hero may have changed during the flight, so the orb is
            // held by a reference and the hero is looked up again. The cell is not captured, so
            // the orb still lands when the cell no longer exists.
            if (GameObject* landed = self.get()) engine::Destroy(landed);
            Player* p = Hero();
            if (!p) return;
            if (shield) {
                p->ReviveShield(value);
                p->GenerateHpRevivePs();
                AudioManager::Instance()->PlayAudio("加盾", false);
            } else {
                p->ReviveHp(value);
                p->GenerateHpRevivePs();
                if (!p->CheckIsFullHp()) AudioManager::Instance()->PlayAudio("加血", false);
            }
        });
}

void BattleEquipCell::Sp_GenerateHpReviveBall(float value, Vec3 pos) {
    FlyOrb(kHpOrbPs, value, pos, false);
}

void BattleEquipCell::Sp_GenerateShieldReviveBall(float value, Vec3 pos) {
    FlyOrb(kShieldOrbPs, value, pos, true);
}

void BattleEquipCell::Sp_huluHuixue() {
    const auto p = SpParams(trait::kGourdHeal);
    // The first number is the chance: 0.3 heals on about three attacks in ten, and 0 never heals.
    if (!p || !(engine::Random::Value() < (*p)[0])) return;
    // The heal is a share of the piece's table attack: a share of 0.5, an attack of 40 and a heal
    // bonus of 0.2 give 0.5 * 40 * 1.2 = 24. The turn bonus used by the ReviveHp tick does not
    // count here.
    const float amount =
        (*p)[1] * EquipManager::Instance()->GetAttack(equipDrawLevel, equipIndex, equipLevel) *
        (1 + Sp_GetHpReviveAdd());
    Player* hero = Hero();
    if (!(amount > 0) || !hero) return;
    hero->ReviveHp(amount);
    if (!hero->CheckIsFullHp()) AudioManager::Instance()->PlayAudio("加血", false);
}

// Enchantments.

std::vector<BattleEquipCell*> BattleEquipCell::GetFireWeaponList(int32_t count,
                                                                 int32_t element) const {
    std::vector<BattleEquipCell*> out;
    GameObject* bag = BattleManager::Instance()->equipBag.get();
    if (!bag) return out;
    // Collects the weapons of the element in the bag's child order. The asking cell is not left
    // out, so it can be drawn too when it is such a weapon.
    for (GameObject* child : bag->children()) {
        Equip* piece = child->GetComponent<Equip>();
        if (!piece || !(piece->CheckIsMagicWeapon() || piece->CheckIsPhysicalWeapon()) ||
            piece->GetElement() != element)
            continue;
        GameObject* cellObject = piece->battleCell.get();
        if (auto* cell = cellObject ? cellObject->GetComponent<BattleEquipCell>() : nullptr)
            out.push_back(cell);
    }
    // Random entries are removed until count are left: with 5 weapons and a count of 2, three go
    // and the other two keep their order. A negative count is treated as 0, otherwise the loop
    // would go on to erase from an empty list.
    while (static_cast<int64_t>(out.size()) > std::max(count, 0))
        out.erase(out.begin() + engine::Random::Range(0, static_cast<int>(out.size())));
    return out;
}

void BattleEquipCell::FlyEnchantment(int32_t flyingSlot, int32_t landedSlot,
                                     BattleEquipCell* target) {
    BattleManager* battle = BattleManager::Instance();
    // This cell is the giver and target the receiver. Only the look travels; the bonus is already
    // set when the flight starts.
    const Vec3 from = transform().position();
    const Vec3 to = target->transform().position();
    GameObject* look = SpawnBattlePs(flyingSlot, battle->battleUI.get(), from, -1);
    if (!look) return;
    look->transform().SetRotation(FlyEquip::UpAlong(FlyEquip::Unit(to - from)));
    engine::Ref<GameObject> self(look);
    // The target is held by a reference, so a cell that disappears during the flight simply gets
    // no landing effect.
    engine::Ref<BattleEquipCell> onto(target);
    engine::Tween::Move(look, to, kEnchantFlight)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, onto, landedSlot] {
            if (GameObject* landed = self.get()) engine::Destroy(landed);
            if (BattleEquipCell* cell = onto.get())
                SpawnChildEffect(BattleManager::Instance()->BattlePs(landedSlot),
                                 cell->gameObject(), -1);
        });
}

void BattleEquipCell::Sp_AddFireGloveBuff(float value, BattleEquipCell* from) {
    // Counts from the next read of Sp_GetAtkBuff, without waiting for the look to land. Without a
    // giver the bonus is set and no look is shown.
    fireGloveAtk = value;
    if (from) from->FlyEnchantment(kFireFlyPs, kFireOnCellPs, this);
}

void BattleEquipCell::Sp_AddWaterYaodaiBuff(float value, BattleEquipCell* from) {
    // Sp_GetCdBuff reads this, so the cooldown already under way keeps its length and the next one
    // is shorter.
    waterYaodaiAtkSpeed = value;
    if (from) from->FlyEnchantment(kWaterFlyPs, kWaterOnCellPs, this);
}

void BattleEquipCell::Enchant(const Enchantment& e) {
    const auto p = SpParams(e.trait);
    if (!p) return;
    // With the trait's numbers 1 and 0.2, a count trait of 1 and a value trait of 0.1, two weapons
    // of the element each get 0.3. The full value goes to each weapon; it is not shared out.
    const int32_t count = TraitCount((*p)[0]) + SpCount(e.morePieces);
    const float value = (*p)[1] + SpValue(e.stronger);
    for (BattleEquipCell* cell : GetFireWeaponList(count, e.element)) (cell->*e.add)(value, this);
}

void BattleEquipCell::Sp_FireGlove() {
    Enchant({trait::kFireGlove, trait::kFireGloveCount, trait::kFireGloveAtk, kFireElement,
             &BattleEquipCell::Sp_AddFireGloveBuff});
}

void BattleEquipCell::Sp_WaterYodai() {
    Enchant({trait::kWaterBelt, trait::kWaterBeltCount, trait::kWaterBeltSpeed, kWaterElement,
             &BattleEquipCell::Sp_AddWaterYaodaiBuff});
}

engine::Routine BattleEquipCell::EnchantIe() {
    co_await engine::WaitSeconds{kEnchantDelay};
    // Every cell makes both calls, and Enchant returns at once when the trait is off for this
    // cell.
    Sp_FireGlove();
    Sp_WaterYodai();
}

// Charge counters.

bool BattleEquipCell::Sp_CheckHasHuixuanPower() {
    // The marker of the previous call is removed first, whatever follows, so at most one hangs on
    // the tile.
    if (GameObject* marker = xuliPs.get()) engine::Destroy(marker);
    xuliPs = nullptr;
    const int32_t needed = SpCount(trait::kBoomerangCharge);
    if (needed <= 0) return false;
    // A need of 4 with 1 sooner gives n = 3. The calls find the counter at 0, 1 and 2 and raise
    // it, the third one also showing the marker; the fourth finds 3, resets it and returns true.
    // With n at 0 or below every attack is charged and the marker is renewed each time.
    const int32_t n = needed - SpCount(trait::kBoomerangChargeSooner);
    // The marker shows through the wait before the charged throw.
    if (n <= 0 || n - huixuanXuliCount == 1)
        xuliPs = SpawnChildEffect(BattleManager::Instance()->BattlePs(kChargePs), gameObject(), -1);
    // Tested with at least, not equal, because a trait taken during the battle can lower n below
    // the counter already reached.
    if (huixuanXuliCount >= n) {
        huixuanXuliCount = 0;
        return true;
    }
    ++huixuanXuliCount;
    return false;
}

bool BattleEquipCell::Sp_CheckHasLiannuPower() {
    const auto p = SpParams(trait::kStormCrossbow);
    if (!p) return false;
    const int32_t needed = TraitCount((*p)[0]);
    if (needed <= 0) return false;
    // A need of 5 with 2 sooner gives n = 3: three attacks are counted and go ahead as usual, and
    // the fourth becomes the storm. With n at 0 or below every attack becomes one.
    const int32_t n = needed - SpCount(trait::kStormCrossbowSooner);
    // At or past the need (it may have been lowered meanwhile) the storm replaces the attack.
    if (liannuXuliCount < n) {
        ++liannuXuliCount;
        return false;
    }
    liannuXuliCount = 0;
    // The old marker has to be destroyed before the reference is overwritten, or nothing here
    // could remove it any more.
    if (GameObject* old = liannuXuliGo.get()) engine::Destroy(old);
    liannuXuliGo =
        SpawnChildEffect(BattleManager::Instance()->BattlePs(kChargePs), gameObject(), -1);
    // Paused before the storm starts, so that the flag ResumeAfterStorm relies on is set before
    // the storm can end.
    PauseForStorm();
    Sp_GenerateLiannu();
    return true;
}

}  // namespace game
