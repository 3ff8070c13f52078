// The hero-side equipment traits: health bonuses, shield defence, the belt's first
// aid, the wind glove, the light shield and the vibranium shield.
#include <cmath>

#include "bag/bag_cube.h"
#include "bag/battle_equip_cell.h"
#include "bag/equip.h"
#include "bag/equip_cube.h"
#include "bag/nation_buff.h"
#include "bag/specific_manager.h"
#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/player.h"
#include "battle/zhenjindun.h"
#include "core/counter.h"
#include "engine/base/random.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

// The first argument of Sp_CheckEnable and Sp_GetSpValue below. The belt and glove traits also
// compare these values with a bag piece's equipIndex.
constexpr int32_t kGlove = 5, kShield = 11, kBelt = 16;
// The shield's display name, the damage source of its reflect.
constexpr const char* kShieldName = "圆盾";
// The damage-number kind of a reflected hit.
constexpr int32_t kReflectText = 1;

// The length of the list is not checked here, so each caller tests it before indexing.
std::vector<float> Params(const std::string& spName) {
    return SpecificManager::Instance()->GetSpecificParam(spName);
}

// The collection level of a piece kind outside battle.
int32_t CollectionLevel(int32_t equipIndex) {
    const EquipManager* equips = EquipManager::Instance();
    return equips->GetEquipLevel(equips->GetEquipName(equipIndex));
}

}  // namespace

// The sum is a fraction that callers use as 1 + sum: 0.1 from the shield and 0.15 from the belt
// make a factor of 1.25.
float Player::Sp_GetHpAdd(int32_t equipIndex) const {
    return Sp_GetSpValue(kShield, "盾牌生命", equipIndex) +
           Sp_GetSpValue(kBelt, "腰带生命", equipIndex);
}

// Adds up the first buffValue of each matching cube under the piece. A null cell, a cell with no
// cube, a cube without a NationBuff, another buff name or an empty value list adds nothing. The
// sum runs over cells, not cubes, so a cube that is curBagCube of two cells counts twice.
float Player::GetTurnBuff_Hp(const Equip& equip) const {
    float add = 0;
    for (const auto& cell : equip.childCubeArr) {
        BagCube* bagCell = cell ? cell->curBagCube.get() : nullptr;
        const NationBuff* tag =
            bagCell ? bagCell->gameObject()->GetComponentInChildren<NationBuff>() : nullptr;
        if (tag && tag->buffName == "血量格子" && !tag->buffValue.empty()) add += tag->buffValue[0];
    }
    return add;
}

// Each enabled piece adds p[0] to the chance, but there is one roll and p[1] is returned unscaled.
// With p = {0.2, 0.5} and two enabled pieces, a roll below 0.4 gives 0.5 and any other gives 0.
float Player::ShieldDefence(const std::string& spName) const {
    const std::vector<float> p = Params(spName);
    float chance = 0;
    for (const Equip* piece : BagPieces())
        if (Sp_CheckEnable(kShield, spName, piece->equipIndex) && !p.empty()) chance += p[0];
    // Drawn even when no piece counts, so each call takes exactly one number from the logic random
    // stream.
    const float r = engine::Random::Logic().ValueBelowOne();
    return r < chance && p.size() > 1 ? p[1] : 0.f;
}

float Player::Sp_GetJinzhanDefence() const {
    return ShieldDefence("盾牌近战减伤");
}

float Player::Sp_GetYuanchengDefence() const {
    return ShieldDefence("盾牌远程减伤");
}

// p holds the health fraction that triggers the aid, the healed fraction of maximum health and the
// number of uses. With {0.3, 0.2, 1}, a hero at 25 of 100 is healed by 100 x (0.2 + the extra)
// once, and later calls stop at jijiuCount.
void Player::Sp_YaodaiJijiu() {
    bool hasBelt = false;
    for (const Equip* piece : BagPieces()) hasBelt = hasBelt || piece->equipIndex == kBelt;
    if (!hasBelt || !Sp_CheckEnable(kBelt, "腰带急救", kBelt)) return;
    const std::vector<float> p = Params("腰带急救");
    if (p.size() < 3) return;
    const float max = GetMaxHealth();
    // Written as a negated >= so that a NaN ratio, such as 0 / 0, also returns instead of using up
    // an aid.
    if (jijiuCount >= ClampedCount<int32_t>(p[2]) || !(p[0] >= curHealth / max)) return;
    // Counted before the healing, so a call that came back here from ReviveHp would already see
    // this use.
    ++jijiuCount;
    ReviveHp(max * (p[1] + Sp_YaodaiJijiuExtra(kBelt)));
    BuffPosPs(16, 3);
}

float Player::Sp_YaodaiJijiuExtra(int32_t equipIndex) const {
    return Sp_GetSpValue(kBelt, "腰带强化急救", equipIndex);
}

// Nothing here lowers jisuCount, so once the glove has fired, later calls return at the first line
// until the count is reset.
void Player::Sp_GloveJisu() {
    if (jisuCount > 0) return;
    bool hasGlove = false;
    for (const Equip* piece : BagPieces())
        hasGlove = hasGlove || (piece->equipIndex == kGlove && piece->equipLevel >= 5);
    if (!hasGlove || !Sp_CheckEnable(kGlove, "风之手套", kGlove)) return;
    const std::vector<float> p = Params("风之手套");
    if (p.size() < 3 || !(p[0] >= curHealth / GetMaxHealth())) return;
    ++jisuCount;
    // The value bonus is added while the time bonus multiplies: p[1] = 0.5 with 0.1 gives 0.6, and
    // p[2] = 4 with 0.5 gives 6. The effect and the buff share this duration so that they end
    // together.
    const float value = p[1] + Sp_GloveJisuExtraValue();
    const float duration = p[2] * (1 + Sp_GloveJisuExtraTime());
    SpawnBattlePs(31, BattleManager::Instance()->bulletParent.get(),
                  BuffPos() - engine::Vec3{0, 0.3f, 0}, duration);
    // The buff goes to every bag piece that has a live battle cell, not just to the glove; pieces
    // without one are passed over.
    for (const Equip* piece : BagPieces())
        if (engine::GameObject* cellObject = piece->battleCell.get())
            if (auto* cell = cellObject->GetComponent<BattleEquipCell>())
                cell->Sp_AddJisuBuff(value, duration);
}

float Player::Sp_GloveJisuExtraValue() const {
    return Sp_GetSpValue(kGlove, "风之手套增幅强化", kGlove);
}

float Player::Sp_GloveJisuExtraTime() const {
    return Sp_GetSpValue(kGlove, "风之手套增幅时间强化", kGlove);
}

namespace {
// The level-5 shields on which the light shield is on.
int32_t LightShieldCount(const Player& hero, const std::vector<Equip*>& pieces) {
    int32_t n = 0;
    for (const Equip* piece : pieces)
        if (piece->equipLevel >= 5 && hero.Sp_CheckEnable(kShield, "光之盾", piece->equipIndex))
            ++n;
    return n;
}
}  // namespace

// Reflects damage at the given monster, with one independent roll per counted shield, so two
// shields can hit twice in one call.
void Player::Sp_Guangzhidun(Enemy* enemy) {
    const int32_t n = LightShieldCount(*this, BagPieces());
    const std::vector<float> p = Params("光之盾");
    if (!enemy || n <= 0 || p.size() < 2) return;
    const float hpAdd = Sp_GetHpAdd(kShield);
    // The base is the shield's health at its collection level, with 5 as the last argument
    // whatever the levels of the pieces in the bag.
    const float hp = EquipManager::Instance()->GetHp(CollectionLevel(kShield), kShield, 5);
    const float rate = p[0] + Sp_GuangzhidunRateAdd();
    // The attack bonus counts only while the hero has shield points left. With hpAdd 0.2, hp 100,
    // p[1] 0.5 and a bonus of 0.5, the damage is 1.2 x 100 x 0.5 x 1.5 = 90, or 60 once the shield
    // is empty.
    const float atkAdd = curShield > 0 ? Sp_GuangzhidunAtkAdd() : 0.f;
    const float damage = (1 + hpAdd) * hp * p[1] * (1 + atkAdd);
    // OnAttack may destroy the monster, so the loop tests this reference before each further hit.
    engine::Ref<Enemy> target(enemy);
    for (int32_t i = 0; i < n && target; ++i)
        if (rate > engine::Random::Logic().ValueBelowOne())
            target->OnAttack(nullptr, kShieldName, damage, false, kReflectText, true);
}

float Player::Sp_GuangzhidunRateAdd() const {
    return Sp_GetSpValue(kShield, "光之盾反伤概率强化", kShield);
}

float Player::Sp_GuangzhidunAtkAdd() const {
    return Sp_GetSpValue(kShield, "光之盾反伤强化", kShield);
}

void Player::Sp_GuangzhidunPs() {
    if (LightShieldCount(*this, BagPieces()) <= 0) return;
    SpawnBattlePs(22, BattleManager::Instance()->bulletParent.get(), transform().position(), -1);
}

void Player::Sp_Zhenjindun(int32_t equipIndex, int32_t equipLevel) {
    if (equipLevel < 5) return;
    const float v = Sp_GetSpValue(kShield, "振金盾", equipIndex);
    // Turns away zero, negative and NaN values alike, so v can serve as the damage factor below.
    if (!(v > 0)) return;
    BattleManager* battle = BattleManager::Instance();
    Enemy* target = battle->GetTarget(equipIndex, nullptr, "最近目标");
    if (!target) return;
    const engine::Vec3 from = transform().position();
    const engine::Vec3 toward = target->transform().position() - from;
    // A target on the hero's own spot has no direction to normalize. The zero vector then leaves
    // the disc unturned and without movement of its own.
    const engine::Vec3 dir = toward.Length() <= 0.00001f ? engine::Vec3{} : toward.Normalized();
    engine::GameObject* disc = SpawnBattlePs(23, battle->bulletParent.get(), from, -1);
    // Turning by an angle a about z sends the up axis to (-sin a, cos a), hence atan2(-x, y). A
    // target straight to the right, dir (1, 0), gives -90 degrees.
    if (disc && (dir.x != 0 || dir.y != 0))
        disc->transform().SetEulerAngles(
            {0, 0, std::atan2(-dir.x, dir.y) * 57.29578f});  // its up axis at the target
    const float damage = v * (1 + Sp_GetHpAdd(kShield)) *
                         EquipManager::Instance()->GetHp(CollectionLevel(kShield), kShield, 5) *
                         (1 + Sp_ZhenjindunAtkAdd());
    if (auto* shield = disc ? disc->GetComponent<Zhenjindun>() : nullptr)
        shield->Init(dir, damage, Sp_ZhenjindunTanshe());
}

// The trait counts bounces and the disc counts hits, so the first hit is added: 2 bounces make 3
// hits. The sum is taken in 64 bits because adding 1 to the largest int32_t would overflow before
// the outer clamp.
int32_t Player::Sp_ZhenjindunTanshe() const {
    return ClampedCount<int32_t>(
        int64_t{ClampedCount<int32_t>(Sp_GetSpValue(kShield, "振金盾弹射", kShield))} + 1);
}

float Player::Sp_ZhenjindunAtkAdd() const {
    return Sp_GetSpValue(kShield, "振金盾攻击强化", kShield);
}

}  // namespace game
