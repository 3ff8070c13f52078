#pragma once
// The hero at the bottom of the battle field, one per battle view ("Battle/player"):
// health and shield with their bar, the maximum health the pieces in the bag give,
// the one intake of every hit aimed at the hero, the hero-side equipment traits
// (shield defence, belt first aid, wind glove, light shield, vibranium shield), burns,
// death and revive, the seconds of each fight, and the energy of the role's active
// skill. It also holds the trait gate every equipment-trait effect asks.
//
// The hero belongs to one battle view: outside a battle reach it through Existing().
#include <cstdint>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/math.h"
#include "engine/scene/routine.h"

namespace engine {
class Image;
class Text;
class SkeletonAnimation;
}  // namespace engine

namespace game {

class Enemy;
class Equip;

class Player : public Singleton<Player> {
  public:
    // Kinds of incoming damage (dmgType).
    static constexpr int32_t kMeleeHit = 0;       // a monster's melee hit: melee defence
    static constexpr int32_t kProjectileHit = 1;  // a monster's bullet: ranged defence
    static constexpr int32_t kBurnTick = 2;
    static constexpr int32_t kLava = 3;
    static constexpr int32_t kHatCost = 4;  // what a dark-magic hat's heal costs
    // The damage-number kind of the hat's cost, which also skips the shield.
    static constexpr int32_t kHatCostText = 4;

    float baseHealth = 0;
    float baseShield = 0;
    float curHealth = 0;
    float curShield = 0;
    // Health and maximum health when the preparation began (or the snapshot was
    // taken): where the health goes from when pieces enter or leave the bag.
    float tempHealth = 0;
    float tempMaxHealth = 0;
    float waveHealth = 0;      // health at the last wave snapshot (saved)
    bool hasFuhuo = false;     // this battle's revive has been offered (saved)
    bool inDeath = false;      // dead: every later hit is dropped
    bool inWhite = false;      // the hit flash runs
    int32_t jijiuCount = 0;    // belt first aids in this wave
    int32_t jisuCount = 0;     // wind-glove boosts in this wave
    int32_t inBattleTime = 0;  // whole seconds of game time since the fight began
    int32_t battleSpeedAddMaxTime = 45;
    float skillNengliang = 0;  // active-skill energy, 0 to 100
    bool skillCheat = false;   // using the skill keeps the energy
    int32_t animaIndex = 0;    // which attack animation plays next
    bool animaCd = false;
    engine::Ref<engine::SkeletonAnimation> animation;  // the role's battle skeleton
    engine::Ref<engine::Image> hpFill, shieldFill;
    engine::Ref<engine::Text> hpValueText, shieldValueText;
    // Health bar fills for high, middle and low health (scene-set).
    std::vector<std::string> hpBarSpriteArr;

    static void Describe(engine::TypeBuilder<Player>& b);

    // The trait gate. targetIndex is the piece kind that owns the trait (fixed at each
    // call site), equipIndex the asking piece's kind. On when they match and the trait
    // is a base trait of any piece kind or was taken in this battle. Merge levels are
    // the call sites' business.
    bool Sp_CheckEnable(int32_t targetIndex, const std::string& spName, int32_t equipIndex) const;
    // The trait's first parameter while it is on, else 0.
    float Sp_GetSpValue(int32_t targetIndex, const std::string& spName, int32_t equipIndex) const;

    // At battle entry: the base health (the national match's own), the role's bonus,
    // the role's skeleton, the first preparation and the skill.
    void Init(float baseHealth, float baseShield);
    void EnterToReady();
    void EnterToBattle();

    // Base health plus every piece's health in the bag with its bonuses; worked out
    // afresh on each call.
    float GetMaxHealth() const;
    float GetMaxShield() const;
    float GetWaveHealth() const { return waveHealth; }
    // Refits the health to the pieces in the bag (they entered or left it).
    void UpdateHealthByChangeEquip();

    // The one damage intake. from is the hitting monster's object, or none.
    void OnAttack(engine::GameObject* from, float damage, int32_t dmgType, int32_t atkType);
    void OnDeath();
    // The refused revive: dead from now on.
    void SetDeath() { inDeath = true; }
    // The accepted revive: full health.
    void Revive();
    void ReviveHp(float damage);
    void ReviveShield(float damage);
    void ClearShield();
    bool CheckHasShield() const { return curShield > 0; }
    // Read from the health bar's shown fill, so they follow its tween.
    bool CheckIsFullHp() const;
    float GetHpPercent() const;
    // World position of the health label.
    engine::Vec3 GetHpUIPos() const;

    void UpdateHealthBar();
    void ShowWhiteHit();

    // A burning hit: an independent routine per call.
    void AddZhuoshaoDebuff(float holdTime, float perTime, float dmg);

    // The hero-side traits.
    float Sp_GetJinzhanDefence() const;
    float Sp_GetYuanchengDefence() const;
    float Sp_GetHpAdd(int32_t equipIndex) const;
    float GetTurnBuff_Hp(const Equip& equip) const;
    void Sp_YaodaiJijiu();
    float Sp_YaodaiJijiuExtra(int32_t equipIndex) const;
    void Sp_GloveJisu();
    float Sp_GloveJisuExtraValue() const;
    float Sp_GloveJisuExtraTime() const;
    void Sp_Guangzhidun(Enemy* enemy);
    float Sp_GuangzhidunRateAdd() const;
    float Sp_GuangzhidunAtkAdd() const;
    void Sp_GuangzhidunPs();
    // The shield's battle cell refilled the shield.
    void Sp_Zhenjindun(int32_t equipIndex, int32_t equipLevel);
    int32_t Sp_ZhenjindunTanshe() const;
    float Sp_ZhenjindunAtkAdd() const;

    // A battle cell fired.
    void AttackAnima();
    // The heal effect on the hero for 3 s.
    void GenerateHpRevivePs();

    // 2 once the fight has run battleSpeedAddMaxTime seconds (never on the national
    // match's reward wave), else 1.
    int32_t GetExtraBattleSpeed() const;

    void InitSkill();
    void UpdateSkill();
    void GetSkillNengliang(float count);
    void SkillCheat();
    // The skill button.
    void OnSkillBtn();

  private:
    // The trait's catalogue index while it is on for the piece, else -1.
    static int32_t EnabledSpIndex(int32_t targetIndex, const std::string& spName,
                                  int32_t equipIndex);
    // The pieces in the bag, in scene order.
    static std::vector<Equip*> BagPieces();
    // The sum of p[0] over the pieces on which the shield trait is on, then one draw.
    float ShieldDefence(const std::string& spName) const;
    // The heal look at "buffPos", child of the hero, for 3 s.
    void BuffPosPs(int32_t index, float life);
    engine::Vec3 BuffPos() const;
    void FindBarNodes();
    void ShowRole();
    engine::Routine BattleTime();
    engine::Routine ZhuoshaoRoutine(float holdTime, float perTime, float dmg);
    engine::Routine AnimaCdRoutine();
    engine::Routine ReturnIdle();

    engine::RoutineHandle battleTimeCorou_;
    engine::RoutineHandle idleCorou_;
};

}  // namespace game
