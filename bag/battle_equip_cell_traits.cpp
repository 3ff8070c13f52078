// The fight cell's traits in battle: the gate through the trait table, the neighbour
// bonuses, the hooks of a monster's intake and of the projectiles, the sword's sure
// crit and the wind glove's haste.
#include <algorithm>
#include <string>

#include "bag/battle_equip_cell.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "battle/player.h"
#include "core/counter.h"
#include "engine/base/log.h"

namespace game {

namespace {

Player* Hero() {
    engine::GameObject* hero = BattleManager::Instance()->playerTrans.get();
    return hero ? hero->GetComponent<Player>() : nullptr;
}

}  // namespace

bool BattleEquipCell::SpActive(const EquipTraitRule& t) const {
    // Another piece's trait is off here whatever the gate says: no lookup needed.
    if (t.piece != equipIndex) return false;
    Player* hero = Hero();
    return hero && hero->Sp_CheckEnable(t.piece, std::string(t.name), equipIndex);
}

bool BattleEquipCell::SpOn(const EquipTraitRule& t) const {
    if (t.level == TraitLevel::Five && equipLevel != 5) return false;
    return SpActive(t);
}

float BattleEquipCell::SpValue(const EquipTraitRule& t) const {
    if (t.level == TraitLevel::Five && equipLevel != 5) return 0.f;
    if (t.piece != equipIndex) return 0.f;
    Player* hero = Hero();
    return hero ? hero->Sp_GetSpValue(t.piece, std::string(t.name), equipIndex) : 0.f;
}

int32_t BattleEquipCell::TraitCount(float value) {
    // Capped well below the range of int32_t, so that the few counts a sum adds (and
    // the 1 the attack adds to each) never wrap.
    return std::clamp(ClampedCount<int32_t>(value), 0, kMaxTraitCount);
}

int32_t BattleEquipCell::SpCount(const EquipTraitRule& t) const {
    return TraitCount(SpValue(t));
}

std::optional<std::vector<float>> BattleEquipCell::SpParamsAnyLevel(const EquipTraitRule& t) const {
    if (!SpActive(t)) return std::nullopt;
    std::vector<float> p = SpecificManager::Instance()->GetSpecificParam(std::string(t.name));
    // The start-up refuses a short group; a catalogue filled some other way answers
    // as the trait being off rather than reading past its numbers.
    if (p.size() < t.params) {
        engine::Log::Error("特性参数不足: " + std::string(t.name));
        return std::nullopt;
    }
    return p;
}

std::optional<std::vector<float>> BattleEquipCell::SpParams(const EquipTraitRule& t) const {
    if (t.level == TraitLevel::Five && equipLevel != 5) return std::nullopt;
    return SpParamsAnyLevel(t);
}

// Neighbour bonuses, read anew on every use: they follow the neighbours' merge levels
// and traits at that moment.

namespace {

using CellList = std::vector<engine::Ref<BattleEquipCell>>;

// The first cell of the list whose value of the trait is above 0, or null.
const BattleEquipCell* FirstWith(const CellList& cells, const EquipTraitRule& t) {
    for (const auto& ref : cells)
        if (const BattleEquipCell* c = ref.get(); c && c->SpValue(t) > 0) return c;
    return nullptr;
}

}  // namespace

bool BattleEquipCell::PieceHas(const EquipTraitRule& t) {
    Player* hero = Hero();
    return hero && hero->Sp_CheckEnable(t.piece, std::string(t.name), t.piece);
}

float BattleEquipCell::Sp_GetGloveSpeedAdd() const {
    using namespace trait;
    if (!CheckIsPhysicalWeapon()) return 0;
    const BattleEquipCell* glove = FirstWith(nearEquipList, kGlovePhysicalSpeed);
    return glove ? glove->SpValue(kGlovePhysicalSpeed) + glove->SpValue(kGloveSpeedAll) : 0.f;
}

float BattleEquipCell::Sp_GetMagicHatAtkAdd() const {
    using namespace trait;
    if (!CheckIsMagicWeapon()) return 0;
    const BattleEquipCell* hat = FirstWith(nearEquipList, kHatMagicAtk);
    return hat ? hat->SpValue(kHatMagicAtk) + hat->SpValue(kHatMagicAtkAll) : 0.f;
}

float BattleEquipCell::Sp_GetDarkHatAtkAdd() const {
    using namespace trait;
    const bool dark = GetElement() == kDarkElement;
    float sum = 0;
    for (const auto& ref : nearEquipList) {
        const BattleEquipCell* c = ref.get();
        if (!c) continue;
        if (const auto p = c->SpParams(kDarkHat)) sum += (*p)[1];
        if (dark) sum += c->SpValue(kDarkHatDarkAtk);
    }
    return sum;
}

float BattleEquipCell::Sp_GetRingCritAdd() const {
    using namespace trait;
    if (!CheckIsMagicWeapon() && !CheckIsPhysicalWeapon()) return 0;
    const bool stack = PieceHas(kRingStack);
    float sum = 0, best = 0;
    auto take = [&](const BattleEquipCell* c) {
        const float g = c ? c->SpValue(kRingCrit) * static_cast<float>(c->equipLevel) : 0.f;
        if (!(g > 0)) return;
        sum += g;
        best = std::max(best, g);
    };
    if (PieceHas(kRingAll)) {
        for (const auto& c : nearEquipList_All) take(c.get());
    } else if (PieceHas(kRingRowColumn)) {
        // The row, then the column without the cells already taken.
        for (const auto& c : nearEquipList_Hor) take(c.get());
        for (const auto& c : nearEquipList_Ver)
            if (std::none_of(nearEquipList_Hor.begin(), nearEquipList_Hor.end(),
                             [&](const auto& h) { return h.get() == c.get(); }))
                take(c.get());
    } else {
        for (const auto& c : nearEquipList) take(c.get());
    }
    return stack ? sum : best;
}

float BattleEquipCell::Sp_GetLightBeltCritAdd() const {
    using namespace trait;
    if (!CheckIsMagicWeapon() && !CheckIsPhysicalWeapon()) return 0;
    const BattleEquipCell* belt = FirstWith(nearEquipList, kLightBelt);
    if (!belt) return 0;
    return belt->SpValue(kLightBelt) +
           (GetElement() == kLightElement ? belt->SpValue(kLightBeltLightCrit) : 0.f);
}

float BattleEquipCell::Sp_GetLightBeltCritDmgAdd() const {
    using namespace trait;
    if (!CheckIsMagicWeapon() && !CheckIsPhysicalWeapon()) return 0;
    const BattleEquipCell* belt = FirstWith(nearEquipList, kLightBeltCritDmg);
    return belt ? belt->SpValue(kLightBeltCritDmg) : 0.f;
}

float BattleEquipCell::Sp_GetEarthHatShieldAdd() const {
    using namespace trait;
    if (!CheckIsFangju()) return 0;
    // Left and right, then the row's hats that reach the whole row; each hat once.
    std::vector<const BattleEquipCell*> hats;
    auto add = [&](const BattleEquipCell* c) {
        if (c && std::find(hats.begin(), hats.end(), c) == hats.end()) hats.push_back(c);
    };
    for (const auto& c : nearEquipList_LeftRight) add(c.get());
    for (const auto& c : nearEquipList_Hor)
        if (c && c->SpOn(kEarthHatRow)) add(c.get());
    float sum = 0;
    for (const BattleEquipCell* hat : hats)
        sum += hat->SpValue(kEarthHat) + hat->SpValue(kEarthHatShield);
    return sum;
}

// The attack's projectile terms.

float BattleEquipCell::Sp_GetSizeAdd() const {
    return SpValue(trait::kAxeSize);
}
float BattleEquipCell::Sp_GetFlyDistanceAdd() const {
    return SpValue(trait::kAxeDistance) + SpValue(trait::kBoomerangDistance);
}
float BattleEquipCell::Sp_ZuqiuFlySpeed() const {
    return SpValue(trait::kFootballSpeed);
}
float BattleEquipCell::Sp_ZuqiuFntanTime() const {
    return SpValue(trait::kFootballBounce) * (1 + SpValue(trait::kFootballTime));
}

// Hooks of a monster's damage intake.

std::optional<std::vector<float>> BattleEquipCell::Sp_GetIceDebuff() const {
    return SpParams(trait::kIceChill);
}

std::optional<std::vector<float>> BattleEquipCell::Sp_GetFreezeDebuff() const {
    using namespace trait;
    auto p = SpParams(kIceFreeze);
    if (p) (*p)[0] += SpValue(kIceFreezeChance);
    return p;
}

std::optional<std::vector<float>> BattleEquipCell::Sp_GetLiedichuiDizzParam() const {
    return SpParams(trait::kHammerDaze);
}

float BattleEquipCell::Sp_GetYdytDmgAdd() {
    const auto p = SpParams(trait::kDaggerStreak);
    if (!p) return 0;
    // The stacks never pass the cap, so a long streak's count stays small.
    ydytCount = std::min(ydytCount, static_cast<float>(TraitCount((*p)[1])));
    return (*p)[0] * ydytCount;
}

float BattleEquipCell::Sp_DmgBuffWithDu() const {
    return SpValue(trait::kPoisonBladeVsPoisoned);
}
float BattleEquipCell::Sp_DmgBuffWithIce() const {
    return SpValue(trait::kWaterSwordVsIced);
}
float BattleEquipCell::Sp_DmgBuffWithZhuoshao() const {
    return SpValue(trait::kFireSwordVsBurning);
}

// Hooks of the cell's projectiles.

float BattleEquipCell::Sp_GetZhongshangCritAdd() const {
    return SpValue(trait::kAxeWoundCrit);
}
float BattleEquipCell::Sp_GetZhongshangAtkAdd() const {
    return SpValue(trait::kDarkStarVsWounded);
}
float BattleEquipCell::Sp_GetZhongduRandom() const {
    return SpValue(trait::kBottleSplash);
}
std::vector<float> BattleEquipCell::Sp_FengBiaoFenlie() const {
    using namespace trait;
    auto p = SpParams(kWindStar);
    if (!p) return {};
    if (SpOn(kWindStarFullSplit)) (*p)[1] = 0;
    return std::move(*p);
}

// The sword's sure crit: every attack with a target counts; the one that finds the
// counter at the need crits for sure and starts the count again.
bool BattleEquipCell::Sp_GetSwordIsCrit() {
    using namespace trait;
    const auto p = SpParams(kSwordSureCrit);
    if (!p) return false;
    const int32_t need = TraitCount((*p)[0]) - SpCount(kSwordSureCritSooner);
    if (attackCount >= need) {
        ClearAttackCount();
        return true;
    }
    AddAttackCount();
    return false;
}

// The hero's wind-glove haste: a new one replaces the one under way.
void BattleEquipCell::Sp_AddJisuBuff(float value, float time) {
    StopRoutine(gloveJisuCorou);
    gloveJisuValue = value;
    gloveJisuCorou = StartRoutine(GloveJisuIe(time), "GloveJisuIe");
}

engine::Routine BattleEquipCell::GloveJisuIe(float time) {
    co_await engine::WaitSeconds{time};
    gloveJisuValue = 0;
}

}  // namespace game
