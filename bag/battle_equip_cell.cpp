// The fight cell's set-up, its neighbours, its attack loop, its sums and its
// regeneration ticks (the attack itself is in battle_equip_cell_attack.cpp).
#include "bag/battle_equip_cell.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "bag/bag_cube.h"
#include "bag/bag_rays.h"
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/equip_cube.h"
#include "bag/nation_buff.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "battle/player.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "economy/dungeon_manager.h"
#include "engine/base/random.h"
#include "engine/scene/fields.h"
#include "engine/ui/image.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

using engine::Vec3;

// Gives null when the root, the child at the path or its Image is missing, so every caller tests
// the result before drawing on it.
engine::Image* ImageAt(engine::GameObject* root, const char* path) {
    engine::GameObject* node = root ? root->Find(path) : nullptr;
    return node ? node->GetComponent<engine::Image>() : nullptr;
}

// The hero is looked up on each call instead of being kept, so callers have to handle null each
// time, also between two steps of one cycle.
Player* Hero() {
    engine::GameObject* hero = BattleManager::Instance()->playerTrans.get();
    return hero ? hero->GetComponent<Player>() : nullptr;
}

// Element 2 of a role trait's list, 0 without the list.
float Third(const std::optional<RoleManager::Params>& p) {
    return p && p->size() > 2 ? (*p)[2] : 0.f;
}

constexpr float kPitch = bagrays::kPitch;

// The damage and attack type of the dark hat's drain in the hero's intake.
constexpr int32_t kDrainType = 4;

// The ray offsets of neighbour states 0 to 3, in the order they are cast.
std::vector<Vec3> NeighbourOffsets(int32_t stateType) {
    std::vector<Vec3> out;
    // The order of the offsets matters: GetNearEquip appends neighbours in the order the rays find
    // them, and the bonuses that take the first neighbour depend on that order.
    switch (stateType) {
        case 0:
            return {{kPitch, 0, 0}, {-kPitch, 0, 0}, {0, kPitch, 0}, {0, -kPitch, 0}};
        case 1:
            return {{kPitch, 0, 0}, {-kPitch, 0, 0}};
        case 2:
            // Eight rays along the row: +1 to +4 pitches first, then -1 to -4. State 3 does the
            // same along the column with six steps to each side, twelve rays in all.
            for (float sign : {1.f, -1.f})
                for (int k = 1; k <= 4; ++k) out.push_back({sign * kPitch * k, 0, 0});
            return out;
        case 3:
            for (float sign : {1.f, -1.f})
                for (int k = 1; k <= 6; ++k) out.push_back({0, sign * kPitch * k, 0});
            return out;
        default:
            // An unknown state casts no ray, so the neighbour list comes out empty.
            return out;
    }
}

}  // namespace

void BattleEquipCell::Describe(engine::TypeBuilder<BattleEquipCell>& b) {
    b.Field("equipIndex", &BattleEquipCell::equipIndex)
        .Field("equipLevel", &BattleEquipCell::equipLevel);
}

// The index has to be stored first, because the look-ups below read the equipIndex field. The draw
// level is found through the piece's name, while the merge cap and the type are found through its
// index.
void BattleEquipCell::Init(int32_t index, int32_t level, Equip* from) {
    EquipManager* equips = EquipManager::Instance();
    // 1.
    equipIndex = index;
    equipLevel = level;
    fromEquip = from;
    equipDrawLevel = equips->GetEquipLevel(equips->GetEquipName(equipIndex));
    maxMergeLevel = equips->GetMaxMergeLevel(equipIndex);
    // 2. Started by name, so that Stop ends it by name.
    stoppedForWave_ = false;
    // A pause flag left over from before would let ResumeAfterStorm start a second loop beside the
    // one started below.
    pausedByStorm_ = false;
    // EnterCd begins with a wait of kFirstWait, so equipType and the turn buffs, which are read
    // after this line, are in place before its first GetCd.
    loop_ = StartRoutine(EnterCd(), kLoopName);
    // 3.
    equipType = equips->GetEquipType(equipIndex);
    // 4. The enchantments, once every cell of the fight exists.
    StartRoutine(EnchantIe(), "EnchantIe");
    // 5.
    ReadTurnBuffs();
}

// Looks at the bag cell under each cube of the piece for a NationBuff tag and copies its first
// number into the matching turnBuff field. A field without a matching tag keeps the value it had.
void BattleEquipCell::ReadTurnBuffs() {
    Equip* piece = fromEquip.get();
    if (!piece) return;
    // A later cell of the piece overwrites an earlier one: the values are not summed.
    for (const auto& cube : piece->childCubeArr) {
        BagCube* bagCell = cube ? cube->curBagCube.get() : nullptr;
        const NationBuff* tag =
            bagCell ? bagCell->gameObject()->GetComponentInChildren<NationBuff>() : nullptr;
        // Element 0 is read next, so a tag without numbers has to be skipped here.
        if (!tag || tag->buffValue.empty()) continue;
        const float v = tag->buffValue[0];
        // The names are matched as exact text, and a tag with another name is ignored. The stored
        // values are fractions that the stat sums and the regeneration ticks add as they stand:
        // 0.1 counts as 10 percent.
        if (tag->buffName == "攻击格子")
            turnBuff_atk = v;
        else if (tag->buffName == "速度格子")
            turnBuff_speed = v;
        else if (tag->buffName == "血量格子")
            turnBuff_hp = v;
        else if (tag->buffName == "回血叠盾格子")
            turnBuff_revive = v;
        else if (tag->buffName == "暴击格子")
            turnBuff_crit = v;
    }
}

// GetNearEquip leaves out pieces whose battleCell is not set yet, so this has to run after the
// cells of all pieces are created. The lists are a snapshot and do not follow later changes in the
// bag.
void BattleEquipCell::InitNearEquip() {
    nearEquipList = GetNearEquip(0);
    nearEquipList_LeftRight = GetNearEquip(1);
    nearEquipList_Hor = GetNearEquip(2);
    nearEquipList_Ver = GetNearEquip(3);
    nearEquipList_All = GetNearEquip(4);
}

std::vector<engine::Ref<BattleEquipCell>> BattleEquipCell::GetNearEquip(int32_t stateType) const {
    std::vector<engine::Ref<BattleEquipCell>> out;
    auto add = [&](Equip* piece) {
        engine::GameObject* cellObject = piece ? piece->battleCell.get() : nullptr;
        auto* cell = cellObject ? cellObject->GetComponent<BattleEquipCell>() : nullptr;
        // The rays of a piece that covers several bag cells also hit its own other cubes, so the
        // cell itself has to be filtered out.
        if (!cell || cell == this) return;
        // A neighbour that touches two cubes of this piece is hit twice but listed once, at the
        // place where it was first found. Without this check a bonus summed over the list would
        // count it twice.
        for (const auto& known : out)
            if (known.get() == cell) return;
        out.emplace_back(cell);
    };
    if (stateType == 4) {
        // State 4 walks the children of the bag and casts no rays, so it works without fromEquip
        // and its order is the bag's child order.
        if (engine::GameObject* bag = BattleManager::Instance()->equipBag.get())
            for (engine::GameObject* child : bag->children()) add(child->GetComponent<Equip>());
        return out;
    }
    Equip* piece = fromEquip.get();
    if (!piece) return out;
    const std::vector<Vec3> offsets = NeighbourOffsets(stateType);
    for (const auto& cube : piece->childCubeArr) {
        if (!cube) continue;
        const Vec3 at = cube->transform().position();
        // Every cube casts every offset: a piece of 3 cubes in state 2 casts 3 * 8 = 24 rays. A
        // ray that finds no cube adds nothing.
        for (const Vec3& offset : offsets)
            if (auto* hit = bagrays::Under<EquipCube>(at + offset, bagrays::kEquipCellMask))
                add(hit->equip.get());
    }
    return out;
}

void BattleEquipCell::Stop() {
    // The flag outlives the loop: ResumeAfterStorm checks it, so a storm that ends after this call
    // does not bring the loop back. Init clears it.
    stoppedForWave_ = true;
    StopRoutine(kLoopName);
}

void BattleEquipCell::PauseForStorm() {
    // Without a running loop there is nothing to resume later, so the pause flag stays as it is
    // and a stopped cell is not revived by the storm's end.
    if (!IsCycling()) return;
    pausedByStorm_ = true;
    StopRoutine(kLoopName);
}

void BattleEquipCell::ResumeAfterStorm() {
    // A stop of the settlement or of a monster's seal during the storm holds for the wave.
    if (!pausedByStorm_ || stoppedForWave_) return;
    // Cleared before the restart, so a second call finds nothing to resume and cannot start
    // another loop.
    pausedByStorm_ = false;
    // The loop starts from its beginning, with the first wait and a new random phase. It does not
    // go on from the point where the storm cut it off.
    loop_ = StartRoutine(EnterCd(), kLoopName);
}

void BattleEquipCell::FillTo(float duration) {
    engine::Image* ring = ImageAt(gameObject(), "fillRotate");
    if (!ring) return;
    // The handle is kept so that EnterCd can end the tween before it refills the ring.
    fillTween_ = engine::Tween::Fill(ring, 0, duration).SetEase(engine::Ease::Linear);
}

engine::Routine BattleEquipCell::EnterCd() {
    // 1.
    co_await engine::WaitSeconds{kFirstWait};
    // 2. A random phase, so that cells of equal cooldown do not fire together.
    float cd = GetCd();
    // With a cooldown of 2 s the phase lies between 0 and 1.9 s, which leaves a first wait between
    // 0.1 and 2 s. The factor 0.95 keeps at least a twentieth of the cooldown.
    const float phase = engine::Random::Range(0.f, 0.95f * cd);
    if (engine::Image* ring = ImageAt(gameObject(), "fillRotate")) {
        ring->gameObject()->SetActive(true);
        // The ring shows the share still to wait: cooldown 2 and phase 0.5 give 0.75, which then
        // runs down to 0 in 1.5 s. The test avoids a division by a zero cooldown.
        ring->fillAmount = cd > 0 ? (cd - phase) / cd : 0.f;
    }
    FillTo(cd - phase);
    co_await engine::WaitSeconds{cd - phase};
    // 3.
    for (;;) {
        // The old tween has to end first, or it could go on writing fillAmount over the full ring
        // set below.
        fillTween_.Kill();
        if (engine::Image* ring = ImageAt(gameObject(), "fillRotate")) ring->fillAmount = 1;
        // The attack comes before the two regeneration ticks, so both read the hero's health and
        // shield as the attack left them.
        AttackTarget();
        ReviveHp();
        ReviveShield();
        cd = GetCd();  // read anew: gains of this cycle apply from the next
        // The ring and the wait below use the same value, so the ring is empty when the next
        // attack is due.
        FillTo(cd);
        co_await engine::WaitSeconds{cd};
    }
}

// All speed bonuses are added up and then divide the base cooldown. A base of 3 s with 0.25 common
// and 0.25 from the traits gives 3 / 1.5 = 2 s, and a total bonus of 1 halves the cooldown.
// Without an experience manager the common part is 0.
float BattleEquipCell::GetCd() const {
    const float common =
        BattleExpManager::Existing() ? BattleExpManager::Existing()->GetCommonBuff("加速") : 0.f;
    return EquipManager::Instance()->GetCd(equipIndex, equipLevel) / (1 + common + Sp_GetCdBuff());
}

// Regeneration.

void BattleEquipCell::ReviveHp() {
    Player* hero = Hero();
    if (!hero) return;
    // 1. The dark magic hat drains a share of the hero's health instead of healing.
    if (const float drain = Sp_GetAnMagicHatHpDebuff(); drain > 0) {
        // Rounded down to whole health: a drain of 0.1 takes 25 of 255 health and 0 of 9. The
        // share is taken of the current health, so the loss shrinks as he weakens.
        const int64_t loss = ClampedCount<int64_t>(std::floor(drain * hero->curHealth));
        hero->OnAttack(nullptr, static_cast<float>(loss), kDrainType, kDrainType);
        return;
    }
    // 2. The percent part asks for the maximum health only where it counts.
    EquipManager* equips = EquipManager::Instance();
    const float constant = equips->GetHpReviveConst(equipDrawLevel, equipIndex, equipLevel);
    const float percent = equips->GetHpRevivePercent(equipDrawLevel, equipIndex, equipLevel);
    // With a constant of 5, a percent part of 0.02 and a maximum health of 200 the base is 5 + 4 =
    // 9. Trait and turn bonuses are then added to each other before they multiply it: 0.2 and 0.1
    // make 9 * 1.3 = 11.7.
    const float base = constant + (percent != 0 ? percent * hero->GetMaxHealth() : 0.f);
    if (base == 0) return;
    const float amount = base * (1 + Sp_GetHpReviveAdd() + turnBuff_revive);
    // 3.
    if (amount > 0) {
        hero->ReviveHp(amount);
        // Tested after the heal, so a tick that fills him up, or finds him full already, makes no
        // sound.
        if (!hero->CheckIsFullHp()) AudioManager::Instance()->PlayAudio("加血", false);
    }
}

void BattleEquipCell::ReviveShield() {
    Player* hero = Hero();
    if (!hero) return;
    EquipManager* equips = EquipManager::Instance();
    const float constant = equips->GetShieldReviveConst(equipDrawLevel, equipIndex, equipLevel);
    const float percent = equips->GetShieldRevivePercent(equipDrawLevel, equipIndex, equipLevel);
    // Built like the healing base, but the percent part refers to the maximum shield. A piece
    // without shield regeneration ends at the next line, without sound or follow-up.
    const float base = constant + (percent != 0 ? percent * hero->GetMaxShield() : 0.f);
    if (base == 0) return;
    // The national bonus comes after the daily factor here, unlike the healing tick.
    const float amount =
        base *
        ((1 + Sp_GetShieldAdd()) * DungeonManager::Instance()->GetShieldBuff() + turnBuff_revive);
    // With a base of 10, a trait bonus of 0.2, a daily factor of 1.5 and a turn bonus of 0.1 the
    // amount is 10 * (1.2 * 1.5 + 0.1) = 19. Unlike the healing sound, this one plays however full
    // the shield is.
    if (amount > 0) {
        hero->ReviveShield(amount);
        AudioManager::Instance()->PlayAudio("加盾", false);
        hero->Sp_Zhenjindun(equipIndex, equipLevel);
    }
}

void BattleEquipCell::UpgradeLevel() {
    // At maxMergeLevel the level stays, but the steps below still run: the sprites are set again,
    // the piece is told to upgrade and the effect plays. The sprite look-up has to follow this
    // line because it uses the new level.
    equipLevel = std::min(maxMergeLevel, equipLevel + 1);
    EquipManager* equips = EquipManager::Instance();
    const std::string sprite =
        equips->GetEquipUISprite(equips->GetEquipName(equipIndex), equipLevel, 0);
    for (const char* path : {"equip", "fill"})
        if (engine::Image* image = ImageAt(gameObject(), path)) image->sprite = sprite;
    if (Equip* piece = fromEquip.get()) piece->UpgradeEquip();
    if (engine::GameObject* ps = BattleManager::Instance()->BattlePs(kUpgradePs)) {
        // The effect is a child of the tile, so the zero local position centres it there, and it
        // is destroyed after kUpgradePsSeconds.
        engine::GameObject* effect = engine::Instantiate(ps, gameObject());
        effect->transform().SetLocalPosition({0, 0, 0});
        effect->SetActive(true);
        engine::Destroy(effect, kUpgradePsSeconds);
    }
}

// The trait gate and classification.

bool BattleEquipCell::Sp_CheckEnable(int32_t targetIndex, const std::string& spName) const {
    // Passes this cell's own index as the asking piece, which lets the hero compare it with the
    // trait's piece. Without a hero every trait counts as off.
    Player* hero = Hero();
    return hero && hero->Sp_CheckEnable(targetIndex, spName, equipIndex);
}

float BattleEquipCell::Sp_GetSpValue(int32_t targetIndex, const std::string& spName) const {
    // Only the owning piece asks the gate: the others would get 0 from it anyway.
    if (targetIndex != equipIndex) return 0.f;
    Player* hero = Hero();
    return hero ? hero->Sp_GetSpValue(targetIndex, spName, equipIndex) : 0.f;
}

bool BattleEquipCell::CheckIsPhysicalWeapon() const {
    return equipType == "物理近战武器" || equipType == "物理远程武器";
}
bool BattleEquipCell::CheckIsMagicWeapon() const {
    return equipType == "魔法武器";
}
bool BattleEquipCell::CheckIsFangju() const {
    return equipType == "防具";
}
size_t BattleEquipCell::CellCount() const {
    // Without a piece the count is 0, which is neither a one weapon nor a three weapon, so the
    // bonuses tied to size do not apply. The same holds for 5 cells or more.
    return fromEquip ? fromEquip->childCubeArr.size() : 0;
}
bool BattleEquipCell::CheckIsOneWeapon() const {
    const size_t n = CellCount();
    return n == 1 || n == 2;
}
bool BattleEquipCell::CheckIsThreeWeapon() const {
    const size_t n = CellCount();
    return n == 3 || n == 4;
}
int32_t BattleEquipCell::GetElement() const {
    return EquipManager::Instance()->GetEquipElement(equipIndex, equipLevel);
}
bool BattleEquipCell::CheckBulletIsRotate() const {
    return equipIndex == kNinjaStar || equipIndex == kThrowingAxe || equipIndex == kPoisonBottle ||
           equipIndex == kBoomerang || equipIndex == kGourd;
}
bool BattleEquipCell::CheckHasChuantouPower() const {
    return SpOn(trait::kAxePierce) || SpOn(trait::kBoomerangPierce);
}

// The stat sums: every trait term stands in them once.

float BattleEquipCell::Sp_GetCdBuff() const {
    using namespace trait;
    RoleManager* roles = RoleManager::Instance();
    // The terms are fractions that are added, never multiplied, and GetCd puts the sum in its
    // divisor. A trait that is off for this cell gives 0, so all of them can stand here without a
    // test of the piece.
    float sum = SpValue(kDaggerSpeed) + SpValue(kBowSpeed) + SpValue(kHatCd) +
                Sp_GetGloveSpeedAdd() + SpValue(kGloveCd) + SpValue(kBottleSpeed) +
                SpValue(kHammerSpeed);
    // The hero's health is tested each time the sum is read, so the bonus comes and goes from one
    // cycle to the next.
    if (equipIndex == kThrowingAxe && equipLevel == 5)
        if (Player* hero = Hero(); hero && hero->CheckIsFullHp())
            sum += SpValue(kEarthAxeFullHpSpeed);
    sum += gloveJisuValue;
    // RoleManager is not told which piece asks, so the index test here ties the role trait to its
    // piece. The gourd and the dagger's attack term do the same.
    if (equipIndex == kSword) sum += Third(roles->Sp_Changjian());
    sum += DcCitiao_GetSpeedBuff() + waterYaodaiAtkSpeed;
    if (equipIndex == kGourd) sum += Third(roles->Sp_Hulu());
    return sum + turnBuff_speed;
}

float BattleEquipCell::Sp_GetAtkBuff() const {
    using namespace trait;
    RoleManager* roles = RoleManager::Instance();
    // fireGloveAtk is written from outside by the enchantment of another piece and stays 0 until
    // one lands on this cell.
    float sum = SpValue(kSwordAtk) + SpValue(kStarAtk) + SpValue(kIceAtk) + Sp_GetMagicHatAtkAdd() +
                Sp_GetDarkHatAtkAdd() + fireGloveAtk + roles->Sp_ShuiAtkAdd(GetElement());
    if (equipIndex == kDagger) sum += Third(roles->Sp_Bishou());
    return sum + SpValue(kFootballAtk) + turnBuff_atk;
}

float BattleEquipCell::Sp_GetCritBuff() const {
    using namespace trait;
    RoleManager* roles = RoleManager::Instance();
    float sum = SpValue(kDaggerCrit) + SpValue(kStarCrit) + SpValue(kCrossbowCrit) +
                SpValue(kBookCrit) + roles->Sp_FengCritAdd(GetElement()) + Sp_GetRingCritAdd() +
                Sp_GetLightBeltCritAdd();
    // The physical crit of the role is given without a weapon type, so the type is tested here.
    if (CheckIsPhysicalWeapon()) sum += roles->Sp_PhysicsCritAdd();
    return sum + turnBuff_crit;
}

float BattleEquipCell::Sp_GetCritDmgBuff() const {
    using namespace trait;
    return SpValue(kDaggerCritDmg) + SpValue(kSwordCritDmg) + SpValue(kDarkAxeCritDmg) +
           Sp_GetLightBeltCritDmgAdd();
}

float BattleEquipCell::Sp_GetShieldAdd() const {
    using namespace trait;
    return SpValue(kGloveShield) + SpValue(kShieldShield) + Sp_GetEarthHatShieldAdd();
}

float BattleEquipCell::Sp_GetHpReviveAdd() const {
    using namespace trait;
    return SpValue(kHatHeal) + SpValue(kBeltHeal);
}

float BattleEquipCell::Sp_GetAnMagicHatHpDebuff() const {
    using namespace trait;
    const auto p = SpParams(kDarkHat);
    // The cut trait lowers the drain: 0.05 less 0.02 leaves 0.03. When the cut reaches the drain
    // the result is 0 or less, and ReviveHp goes on to its normal healing.
    return p ? (*p)[0] - SpValue(kDarkHatDrainCut) : 0.f;
}

float BattleEquipCell::DcCitiao_GetAtkBuff() const {
    DungeonManager* dc = DungeonManager::Instance();
    // These are factors, so 1 is the neutral value for a group the piece is not in. A magic weapon
    // on 3 bag cells with factors 1.2 for magic, 1.1 for size and 1.5 for all gets 1.2 * 1.1 * 1.5
    // = 1.98.
    return (CheckIsPhysicalWeapon() ? dc->GetWuliAtkBuff() : 1.f) *
           (CheckIsMagicWeapon() ? dc->GetMofaAtkBuff() : 1.f) *
           (CheckIsThreeWeapon() ? dc->GetThreeAtkBuff() : 1.f) * dc->GetAllAtkBuff();
}

float BattleEquipCell::DcCitiao_GetSpeedBuff() const {
    // Unlike the attack factors this is a term of the speed sum, so its neutral value is 0.
    return CheckIsOneWeapon() ? DungeonManager::Instance()->GetOneSpeedBuff() : 0.f;
}

int32_t BattleEquipCell::Sp_GetDuochongCount() const {
    using namespace trait;
    int32_t scatter = 0;
    if (const auto p = SpParams(kBrickScatter)) {
        // Both ends of the brick's scatter can be drawn.
        const int32_t low = TraitCount((*p)[0]);
        // Keeps the range from turning over when the second number is below the first; the draw
        // then always gives low.
        const int32_t high = std::max(low, TraitCount((*p)[1]));
        // The upper end of the whole-number range is left out, hence the + 1: low 1 and high 3
        // draw 1, 2 or 3. Each call draws anew, so one attack has to read the count once and keep
        // it.
        scatter = engine::Random::Range(low, high + 1);
    }
    return scatter + SpCount(kBowScatter) + SpCount(kBowScatterMore);
}

int32_t BattleEquipCell::Sp_GetChuantouCount() const {
    using namespace trait;
    // Each trait value is cut to a whole number before the sum, so 1.9 and 1.9 add up to 2, not 3.
    // The other count sums work the same way.
    return SpCount(kBowPierce) + SpCount(kWindBlade) + SpCount(kWindBladePierce);
}

int32_t BattleEquipCell::Sp_GetTansheCount() const {
    using namespace trait;
    return SpCount(kStarRicochet) + SpCount(kWindStarRicochet);
}

int32_t BattleEquipCell::Sp_GetLianfaCount() const {
    using namespace trait;
    return SpCount(kBoomerangSalvos) + SpCount(kStarSalvos) + SpCount(kThunderSalvos) +
           SpCount(kThunderSalvosMore);
}

int32_t BattleEquipCell::Sp_GetLineLianfaCount() const {
    using namespace trait;
    return SpCount(kCrossbowShots) + SpCount(kCrossbowShotsMore);
}

int32_t BattleEquipCell::Sp_BoundBounce() const {
    return SpCount(trait::kWindBladeBounce);
}

}  // namespace game
