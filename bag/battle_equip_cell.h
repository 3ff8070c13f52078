#pragma once
// A placed piece in a fight: the tile in the battle grid that runs the piece's attack
// loop. Every cycle of its cooldown it attacks a monster (projectiles leave from the
// hero; the thunder staff strikes at the target), heals the hero and adds to the
// hero's shield by the piece's regeneration values. It sums the piece's trait values
// into its attack, crit, cooldown and shot counts and knows its neighbours in the bag.
// What a piece does is data: an attack above 0 shoots, regeneration values heal.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bag/equip_trait_table.h"
#include "bag/fly_equip.h"
#include "engine/base/math.h"
#include "engine/motion/tween.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "engine/scene/type_info.h"

namespace game {

class Enemy;
class Equip;

// The values of one attack, taken when it starts and read by its salvos, its
// projectiles and its hit callback.
struct AttackSnapshot {
    engine::Ref<Enemy> target;
    float damage = 0;  // before crit
    float crit = 0;
    float critDmg = 0;
    int32_t duochongCount = 1;    // projectiles per shot, in a fan
    int32_t lineLianfaCount = 1;  // shots per salvo, 0.1 s apart
    int32_t lianfaCount = 1;      // salvos per attack
    int32_t chuantouCount = 1;    // pierce budget
    int32_t tansheCount = 1;      // ricochet budget
    int32_t bounceCount = 0;      // wall bounces
    int32_t bounceAllCount = 0;   // free bounces off anything
    float moveTime = 5;           // flight-time limit, seconds
    float flySpeedAdd = 1;
    float flyDistance = 0;  // world units
    float atkRandom = 0;    // splash radius (table units)
    bool couldHuixuan = false;
    float sizeSpAdd = 1;
};

class BattleEquipCell : public engine::Component {
  public:
    // Piece indices the cell's own code tells apart.
    static constexpr int32_t kDagger = 0, kSword = 1, kShortBow = 2, kNinjaStar = 3, kMagicHat = 4,
                             kGlove = 5, kIceStaff = 7, kThrowingAxe = 8, kPoisonBottle = 9,
                             kBoomerang = 10, kShield = 11, kCrossbow = 12, kFireBook = 13,
                             kEarthHammer = 14, kThunderStaff = 15, kBelt = 16, kFootball = 17,
                             kRing = 18, kGourd = 19, kBrick = 20;
    static constexpr const char* kLoopName = "EnterCd";
    static constexpr float kFirstWait = 0.5f;
    static constexpr float kSalvoWait = 0.4f;
    static constexpr float kShotGap = 0.1f;
    static constexpr float kThunderLife = 1.3f;
    static constexpr float kUpgradePsSeconds = 3;
    static constexpr int kUpgradePs = 8;

    int32_t equipIndex = 0;
    int32_t equipLevel = 0;
    int32_t equipDrawLevel = 0;
    engine::Ref<Equip> fromEquip;
    int32_t maxMergeLevel = 4;
    std::string equipType;
    float ydytCount = 0;
    int32_t huixuanXuliCount = 0;
    engine::Ref<engine::GameObject> xuliPs;
    float fireGloveAtk = 0;
    engine::RoutineHandle gloveJisuCorou;
    float gloveJisuValue = 0;
    int32_t liannuXuliCount = 0;
    engine::Ref<engine::GameObject> liannuXuliGo;
    float waterYaodaiAtkSpeed = 0;
    float turnBuff_atk = 0, turnBuff_speed = 0, turnBuff_hp = 0, turnBuff_revive = 0,
          turnBuff_crit = 0;
    engine::Ref<engine::GameObject> lastAttackTarget;
    int32_t attackCount = 0;
    std::vector<engine::Ref<BattleEquipCell>> nearEquipList, nearEquipList_LeftRight,
        nearEquipList_Hor, nearEquipList_Ver, nearEquipList_All;

    static void Describe(engine::TypeBuilder<BattleEquipCell>& b);

    // Sets the cell up from its piece and starts the attack loop.
    void Init(int32_t equipIndex, int32_t equipLevel, Equip* from);
    // The five neighbour lists, cast while the bag still shows.
    void InitNearEquip();
    // 0 the 4-neighbours, 1 left and right, 2 the row, 3 the column, 4 every other cell.
    std::vector<engine::Ref<BattleEquipCell>> GetNearEquip(int32_t stateType) const;
    // Ends the attack loop for the wave: the cell neither attacks nor regenerates.
    void Stop();
    // Whether the attack loop runs (a stopped cell's does not).
    bool IsCycling() const { return IsRunning(loop_); }
    // The crossbow storm pauses the loop while it fires and restarts it after; a
    // cell stopped meanwhile stays stopped.
    void PauseForStorm();
    void ResumeAfterStorm();

    float GetCd() const;
    void AttackTarget();
    void ReviveHp();
    void ReviveShield();
    void UpgradeLevel();

    int32_t GetLevel() const { return equipLevel; }
    void SetLastAttackTarget(engine::GameObject* target) { lastAttackTarget = target; }
    engine::GameObject* GetLastAttackTarget() const { return lastAttackTarget.get(); }
    void AddAttackCount() { ++attackCount; }
    void ClearAttackCount() { attackCount = 0; }

    // The trait gate for this piece.
    bool Sp_CheckEnable(int32_t targetIndex, const std::string& spName) const;
    float Sp_GetSpValue(int32_t targetIndex, const std::string& spName) const;

    // --- Traits in battle: the gate through the trait table (battle_equip_cell_traits.cpp).
    // On for this cell when the trait belongs to its piece index, is active (a base
    // trait or one taken in this battle) and, for a second-form trait, the cell is at
    // merge level 5.
    bool SpOn(const EquipTraitRule& t) const;
    // v: the trait's first number while on, else 0.
    float SpValue(const EquipTraitRule& t) const;
    // (int)v, a value below 0 counting as 0.
    int32_t SpCount(const EquipTraitRule& t) const;
    // A copy of the trait's numbers while on, holding at least the numbers its effect
    // reads (the start-up refuses shorter groups); none while off. The copy is the
    // caller's to change.
    std::optional<std::vector<float>> SpParams(const EquipTraitRule& t) const;
    // The same without the merge-level rule, for the rows that set their own (the
    // dagger's poison on hit, the blast burn next to a level-5 fire book).
    std::optional<std::vector<float>> SpParamsAnyLevel(const EquipTraitRule& t) const;
    // A count taken from a trait number: cast to a whole number, below 0 as 0.
    static int32_t TraitCount(float value);
    static constexpr int32_t kMaxTraitCount = 1 << 20;
    // --- end of the trait gate.

    // Classification.
    bool CheckIsPhysicalWeapon() const;
    bool CheckIsMagicWeapon() const;
    bool CheckIsFangju() const;
    bool CheckIsOneWeapon() const;    // covers 1 or 2 bag cells
    bool CheckIsThreeWeapon() const;  // covers 3 or 4 bag cells
    int32_t GetElement() const;
    bool CheckBulletIsRotate() const;
    bool CheckHasChuantouPower() const;

    // Stat sums, read anew on every cycle.
    float Sp_GetCdBuff() const;
    float Sp_GetAtkBuff() const;
    float Sp_GetCritBuff() const;
    float Sp_GetCritDmgBuff() const;
    float Sp_GetShieldAdd() const;
    float DcCitiao_GetAtkBuff() const;
    float DcCitiao_GetSpeedBuff() const;
    int32_t Sp_GetDuochongCount() const;
    int32_t Sp_GetChuantouCount() const;
    int32_t Sp_GetTansheCount() const;
    int32_t Sp_GetLianfaCount() const;
    int32_t Sp_GetLineLianfaCount() const;
    int32_t Sp_BoundBounce() const;

    // --- Traits in battle: neighbour bonuses and hooks (battle_equip_cell_traits.cpp).
    static constexpr int32_t kWaterElement = 2, kFireElement = 3, kLightElement = 5,
                             kDarkElement = 6;
    // Whether the trait is active for its own piece index, whatever the asking cell
    // (the ring's reach and stacking belong to the ring piece).
    static bool PieceHas(const EquipTraitRule& t);
    // Neighbour bonuses, read anew on every use. "First" is the first neighbour in
    // list order whose value is above 0.
    float Sp_GetGloveSpeedAdd() const;        // physical weapons: the first glove's
    float Sp_GetMagicHatAtkAdd() const;       // magic weapons: the first magic hat's
    float Sp_GetDarkHatAtkAdd() const;        // every dark hat around
    float Sp_GetRingCritAdd() const;          // weapons: the rings in reach
    float Sp_GetLightBeltCritAdd() const;     // weapons: the first light belt's
    float Sp_GetLightBeltCritDmgAdd() const;  // weapons: the first light belt's
    float Sp_GetEarthHatShieldAdd() const;    // armour: hats left and right, and the row's
    // The attack's projectile terms: scale, flight distance, the football's speed and
    // bounce time (0 without "足球反弹").
    float Sp_GetSizeAdd() const;
    float Sp_GetFlyDistanceAdd() const;
    float Sp_ZuqiuFlySpeed() const;
    float Sp_ZuqiuFntanTime() const;
    // The heal factor's trait terms, and the dark hat's drain of the hero's health.
    float Sp_GetHpReviveAdd() const;
    float Sp_GetAnMagicHatHpDebuff() const;
    // A monster's damage intake: on-hit statuses ("冰杖冰冻" [value, seconds], "冰杖冻结"
    // [chance, seconds], "裂地锤眩晕" [chance, value, seconds]; none while off), the
    // dagger's stacks and the factors against poisoned, iced and burning monsters.
    std::optional<std::vector<float>> Sp_GetIceDebuff() const;
    std::optional<std::vector<float>> Sp_GetFreezeDebuff() const;
    std::optional<std::vector<float>> Sp_GetLiedichuiDizzParam() const;
    void Sp_AddYdytCount() { ydytCount += 1; }
    void Sp_ClearYdytCount() { ydytCount = 0; }
    float Sp_GetYdytDmgAdd();  // caps the stacks at the trait's (int)p1
    float Sp_DmgBuffWithDu() const;
    float Sp_DmgBuffWithIce() const;
    float Sp_DmgBuffWithZhuoshao() const;
    // The cell's projectiles: the wounded-monster bonuses, the poison ring and the
    // wind star's split [copies, damage cut] (empty while off).
    float Sp_GetZhongshangCritAdd() const;
    float Sp_GetZhongshangAtkAdd() const;
    float Sp_GetZhongduRandom() const;
    std::vector<float> Sp_FengBiaoFenlie() const;
    // The sword's sure crit, asked by every attack that found a target.
    bool Sp_GetSwordIsCrit();
    // The hero's wind-glove haste: value for time seconds of game time, then 0; a new
    // call replaces the one under way.
    void Sp_AddJisuBuff(float value, float time);
    // --- end of the traits in battle.

    // ---- Active trait effects (battle_equip_cell_active*.cpp) ----
    static constexpr float kAreaPsSeconds = 3;
    static constexpr float kEnchantDelay = 0.5f;  // after go: every cell exists by then
    static constexpr float kEnchantFlight = 1;
    static constexpr float kOrbJumpHeight = 3.5f;
    static constexpr float kOrbFlight = 1;
    static constexpr float kArrowRainDelay = 0.35f;
    static constexpr float kMeteorDelay = 1.4f;
    static constexpr float kSplitStep = 0.2f;   // the split bullets start past the hit
    static constexpr float kSplitDistance = 3;  // world units
    static constexpr const char* kStormName = "LiannuIe";

    // Every monster within random of pos (copied first) takes dmg from this cell as
    // fromName ("寒冰杖" passes no attacker, so its victims run no cell hooks); action,
    // when given, runs after each victim. Then the looks of the cell's active area
    // traits at pos, scaled by random.
    void ExtraRamdonAttack(const std::string& fromName, float random, engine::Vec3 pos, float dmg,
                           const std::function<void(Enemy*)>& action);
    // Orbs that jump from pos to the hero and heal or shield him by value on landing;
    // none at a value of 0 or less.
    void Sp_GenerateHpReviveBall(float value, engine::Vec3 pos);
    void Sp_GenerateShieldReviveBall(float value, engine::Vec3 pos);
    // The gourd's heal at the start of an attack.
    void Sp_huluHuixue();
    // Up to count battle cells of the bag's weapons of the element, drawn at random;
    // a piece without a battle cell is left out.
    std::vector<BattleEquipCell*> GetFireWeaponList(int32_t count, int32_t element) const;
    // Enchantments set the target's bonus (a second one overwrites) and fly a look to it.
    void Sp_AddFireGloveBuff(float value, BattleEquipCell* from);
    void Sp_AddWaterYaodaiBuff(float value, BattleEquipCell* from);
    void Sp_FireGlove();
    void Sp_WaterYodai();
    // Charge counters over attacks that found a target.
    bool Sp_CheckHasHuixuanPower();
    // True when the crossbow storm replaces this attack (it has started).
    bool Sp_CheckHasLiannuPower();
    void Sp_GenerateLiannu();
    // The chance effects that hang on an attack of damage dmg.
    void Sp_GenerateBaofengxue(float dmg);
    void Sp_GenerateJianyu(float dmg);
    void Sp_GenerateYunshi(float dmg);
    // The hit callback of the cell's projectiles: the monster, the hit's damage after
    // crit and the attack's damage before it.
    void OnHit(Enemy* enemy, float hitDamage, float base);
    // The thunder staff's magnetic storm around a struck monster.
    void Sp_Cibao(engine::Vec3 at, float strikeDamage);
    // The ice split after a projectile's hit: bullets with no source cell, so they
    // never split again.
    void GenerateFenlie(float damage, float crit, float critMul, engine::Vec3 dir, engine::Vec3 pos,
                        Enemy* enemy);
    // What a monster's damage intake sets off in this cell.
    void Sp_Huozhijian(float dmg, engine::Vec3 pos, Enemy* onCritEnemy);
    void Sp_GenerateShizinuFire(float dmg, Enemy* from);
    void Sp_Duzhiren(engine::Vec3 pos, float dmg);
    void Sp_Shuizhijian(float dmg, engine::Vec3 pos);
    void Sp_ShuizhijianBuff(float dmg, engine::Vec3 pos);
    void Sp_Miaosha(Enemy* enemy, int32_t enemyType);
    void Sp_ReduceEnemyAtk(Enemy* enemy);
    // ---- end of the active trait effects ----

    // The fan of n directions around d: d, then alternately 1/6 steps to either side.
    static std::vector<engine::Vec3> FanDirections(engine::Vec3 d, int32_t n);

    // The salvos of one attack, started by AttackTarget.
    engine::Routine ShootIe(AttackSnapshot shot);

  private:
    engine::Routine EnterCd();
    void ReadTurnBuffs();
    void CreateBullet(const AttackSnapshot& shot, engine::Vec3 dir);
    // A projectile's launch with the attack's shared values: aim, source, damage, crit,
    // range and splash; the caller adds what its kind of shot needs.
    FlyEquip::Launch ShotLaunch(const AttackSnapshot& shot, engine::Vec3 dir, std::string fromName);
    void Strike(const AttackSnapshot& shot, Enemy* target, engine::Vec3 at);
    void FillTo(float duration);
    size_t CellCount() const;
    bool SpActive(const EquipTraitRule& t) const;
    engine::Routine GloveJisuIe(float time);

    // ---- Active trait effects: their private part ----
    // An enchantment: (int)p0 + the count trait weapons of the element get p1 + the
    // value trait through add.
    struct Enchantment {
        const EquipTraitRule& trait;
        const EquipTraitRule& morePieces;
        const EquipTraitRule& stronger;
        int32_t element;
        void (BattleEquipCell::*add)(float, BattleEquipCell*);
    };
    void Enchant(const Enchantment& e);
    engine::Routine EnchantIe();
    engine::Routine LiannuIe(engine::GameObject* storm, float gap, float duration,
                             AttackSnapshot bolt);
    engine::Routine JianyuIe(engine::Vec3 at, float radius, float damage, std::vector<float> stun);
    engine::Routine YunshiIe(float radius, float damage, float secondDamage, bool second);
    void FlyOrb(int32_t slot, float value, engine::Vec3 pos, bool shield);
    void FlyEnchantment(int32_t flyingSlot, int32_t landedSlot, BattleEquipCell* target);
    void BlastBurn(Enemy* enemy, float hitDamage);
    // ---- end of their private part ----

    engine::RoutineHandle loop_;
    engine::TweenHandle fillTween_;
    bool stoppedForWave_ = false;
    bool pausedByStorm_ = false;
};

}  // namespace game
