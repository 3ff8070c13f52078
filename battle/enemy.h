#pragma once
// A monster on the battle field: its stats from the monster table, the walk down the
// field and the attack on the hero, the one damage intake every hit goes through, and
// its death with the rewards and the hand-off to the wave end. The status effects and
// the monster traits live on the same component.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

namespace game {

// What the spawner (or a split) hands a new monster; health and attack already scaled
// by its level.
struct EnemyInit {
    std::string enemyName;
    float enemyLevel = 1;
    float baseHealth = 0, baseAttack = 0;
    float atkDistance = 0, baseMoveSpeed = 0, atkSpeed = 0;
    int32_t type = 0, atkType = 0;
    float exp = 0;
    std::vector<std::string> spList;
    std::vector<std::vector<float>> spParamList;
    bool isFenlie = false;  // a split child: no boss warning
};

class Enemy : public engine::Component {
  public:
    std::string enemyName;
    int32_t enemyIndex = -1;  // the monster's kind, from 0
    float enemyLevel = 0;
    float baseHealth = 0;
    float baseAttack = 0;
    float atkDistance = 0;    // table units
    float baseMoveSpeed = 0;  // table units
    float atkSpeed = 0;       // attacks per second before effects
    int32_t type = 0;         // 0 ordinary; 1 and 2 bosses, treated alike
    int32_t atkType = 0;      // 0 melee, else ranged
    float exp = 0;
    std::vector<std::string> spList;
    std::vector<std::vector<float>> spParamList;
    float curHealth = 0;
    float curShield = 0;
    engine::Ref<engine::SkeletonAnimation> animation;
    std::string chuxianAnima, idleAnima, moveAnima, attackAnima;
    float attackDelay = 0;  // from the attack's start to its hit
    float attackTime = 0;   // the whole attack animation
    bool inMove = false;
    engine::RoutineHandle checkCorou;
    bool inWhite = false;
    engine::Ref<engine::GameObject> healthBar;  // bosses only
    bool inDeath = false;
    engine::Ref<engine::GameObject> shieldPsGo;
    float haloAtkBuff = 1;
    engine::Ref<engine::GameObject> atkBuffPs;
    engine::RoutineHandle haloAtkBuffCorou;
    float haloShieldBuff = 1;
    engine::Ref<engine::GameObject> shieldBuffPs;
    engine::RoutineHandle haloShieldBuffCorou;
    bool isFlyZ = false;
    float boundLeft = 0, boundRight = 0;  // world x of the field's edges
    float flyZDir = 1;                    // 1 towards the left edge, -1 towards the right
    bool sp_ZhiyuStart = false;
    float baozaoValue = 0;

    // Status effects.
    engine::RoutineHandle iceDebuffCorou;
    float iceDebuffValue = 1;
    engine::Ref<engine::GameObject> iceGo;
    engine::RoutineHandle iceRoleDebuffCorou;
    float iceRoleDebuffValue = 1;
    engine::Ref<engine::GameObject> iceRoleGo;
    engine::RoutineHandle freezeDebuffCorou;
    engine::Ref<engine::GameObject> freezeGo;
    bool inFreeze = false;
    engine::RoutineHandle dizzDebuffCorou;
    engine::Ref<engine::GameObject> dizzGo;
    bool inDizz = false;
    float zhongshangDebuff = 0;
    engine::RoutineHandle zhongshangCorou;
    engine::Ref<engine::GameObject> zhongshangPs;
    int32_t zhongduCount = 0;
    int32_t zhuoshaoCount = 0;
    bool inHuozhijianZhuoshao = false;
    engine::RoutineHandle liedichuiDebuffCorou;
    float liedichuiDebuffValue = 1;
    engine::Ref<engine::GameObject> liedichuiDizzGo;
    float cibaoZhongshangDebuff = 0;
    engine::RoutineHandle cibaoZhongshangCorou;
    engine::Ref<engine::GameObject> cibaoZhongshangPs;
    engine::RoutineHandle xuruoDebuffCorou;
    float xuruoDebuffValue = 1;
    engine::Ref<engine::GameObject> xuruoGo;
    engine::RoutineHandle mabiDebuffCorou;
    float mabiDebuffValue = 1;
    engine::Ref<engine::GameObject> mabiPsGo;
    int32_t dcJijiuCount = 0;
    engine::RoutineHandle jianzhenDebuffCorou;
    float jianzhenDebuffValue = 1;
    engine::RoutineHandle zuijiuDebuffCorou;
    float zuijiuSpeedDebuffValue = 1;
    float zuijiuMissDebuffValue = 0;
    engine::Ref<engine::GameObject> zuijiuPsGo;

    static constexpr float kAppearSeconds = 0.63f;
    static constexpr float kChangeMoveDistance = 4;  // within it a monster walks at the hero

    // Sets up a freshly made monster and starts it.
    void Init(const EnemyInit& init);
    // One hit. target is the attacking battle cell's object, or none; fromName the
    // damage-statistics key; atkTextType the kind of the damage number.
    void OnAttack(engine::GameObject* target, const std::string& fromName, float damage,
                  bool isCrit, int32_t atkTextType, bool showText);
    void OnDeath();
    // Ends the walk and attack routine; the monster stays and can still be hit.
    void Stop();
    void ReviveHp(float amount);
    // One landed attack on the hero (a miss, a bullet, punches or a blow).
    void AttackTarget();
    // The daily challenge's first aid, after a hit the monster survives.
    void DcJijiu();

    float GetMoveSpeed() const;
    float GetAtkSpeed() const;
    float GetAttackDistance() const;
    float GetAttack() const;
    float GetHitRate() const { return 1 - zuijiuMissDebuffValue; }
    float GetNormalAttackGap() const { return 1 / atkSpeed; }
    float GetChangeMoveDistance() const { return kChangeMoveDistance; }
    float GetHealthPercent() const { return curHealth / baseHealth; }
    int32_t GetEnemyType() const { return type; }
    float GetCurHealth() const { return curHealth; }
    float GetMaxHealth() const { return baseHealth; }
    // Counts every monster's enabling and disabling (its object's or its own), the
    // changes that alone can alter the field's list of monsters.
    static uint64_t FieldChanges() { return fieldChanges_; }
    void OnEnable() override { ++fieldChanges_; }
    void OnDisable() override { ++fieldChanges_; }

    static bool CheckIsPhysicalAttack(engine::GameObject* from);
    static bool CheckIsMagicAttack(engine::GameObject* from);

    // Traits (enemy_traits.cpp): the parameters of the first trait of that name, or
    // none. A trait listed twice acts once, with its first list.
    std::optional<std::vector<float>> GetSpParam(const std::string& spName) const;
    // Number i of a trait's group; one the group lacks reads 0 (the workbook's loader
    // refuses short groups, so only monsters made by hand meet it).
    static float SpParamAt(const std::vector<float>& p, size_t i) {
        return i < p.size() ? p[i] : 0.f;
    }
    // At birth. The charge runs in place of the walk and attack routine and starts a
    // fresh one when it ends.
    void Sp_Chongfeng(float speedAdd, float moveTime);
    void Sp_Shield(float percent);
    // Halos buff every monster within random / 2 world units, their own included, at
    // once and every second; the last buff applied wins.
    void Sp_AngerHalo(float random, float buffValue);
    void Sp_ShieldHalo(float random, float buffValue);
    void Sp_AddHaloAtkBuff(float time, float value);
    void Sp_AddHaloShieldBuff(float time, float value);
    void Sp_FlyZ();
    void Sp_Baozao();
    // Heals the most wounded monsters every gap; started at birth, once.
    void Sp_Zhiyu();
    // The snowman's seal of the player's pieces of one size (enemy_seal.cpp).
    void XuerenSkillAttack();
    // On each attack: the combo's extra hits, the shield breaker's bonus on a shielded
    // hero (0 without the trait).
    int32_t Sp_GetLianjiCount() const;
    float Sp_GetPodunAdd() const;
    // The burn a landed hit of attack dmg puts on the hero; burn is the trait's
    // parameters as the hit was made (a bullet keeps them after its monster died).
    static void Sp_AddZhuoshaoDebuff(const std::optional<std::vector<float>>& burn, float dmg);
    // At death, before the kill counts: count monsters of table row index (from 1)
    // where it died, then the lava pool.
    void Sp_Fenlie(int32_t count, int32_t index);
    void Sp_GenerateYanjiang();

    void ShowWhiteHit();
    void InitHealthBar();
    void UpdateHealthBar();

    // Status effects (enemy_status.cpp). Exclusive effects: a new one stops the running
    // one of its kind without its end, keeps the look and starts its own time, a
    // weaker value replacing a stronger. Values are factors: 1 - value, never below
    // 0.01 where they slow a speed or a pace.
    void AddIceDebuff(float value, float time);
    void AddIceRoleDebuff(float value, float time);
    void AddJianzhenDebuff(float value, float time);
    void AddXuruoDebuff(float value, float time);
    // The slow starts at value and fades to nothing over the time.
    void AddMabiDebuff(float value, float time);
    void AddZhongshangDebuff(float value, float time);
    void AddCibaoZhongshangDebuff(float value, float time);
    void AddZuijiuDebuff(float speedValue, float missValue, float time);
    // Freeze and stun take hold when the chance beats a draw: the skeleton and the
    // walk and attack routine stand still; an attack under way lands its hits.
    void AddFreezeDebuff(float value, float time);
    void AddDizzDebuff(float rate, float time);
    // Stacks of damage over time, each a routine of its own; their ticks go through
    // the intake with no attacker.
    void AddZhongduDebuff(const std::string& fromName, float gapTime, float damage, float holdTime,
                          bool isLiexing);
    void AddZhuoshaoDebuff(const std::string& fromName, float gapTime, float damage,
                           float holdTime);
    void AddDongShangBuff(float value, float time);
    // The fire sword's mark: the first of overlapping marks to end clears it.
    void AddZhuoshaoDebuff_huozhijian(float holdTime);
    // Pushed back up the field by distance world units, then a fresh walk.
    void OnJitui(float distance);
    // Dies at once; from is the attacking cell's object.
    void AddMiaoSha(engine::GameObject* from);
    // Dies 0.35 s later.
    void OnCisha();
    bool CheckInZhongshang_Physical() const { return zhongshangDebuff > 0; }
    // The on-hit effects of the attacking cell's traits, in this order.
    void IceDebuff(engine::GameObject* from);
    void FreezzDebuff(engine::GameObject* from);
    void LiedichuiDebuff(engine::GameObject* from);

    // The walk and attack routine (held in checkCorou). One restarted after a charge
    // or a knockback finds inMove set and skips the appear wait.
    engine::Routine CheckEnemy();

  private:
    static inline uint64_t fieldChanges_ = 0;

    // Where a status look sits under "anima": the template's own place, its origin, or
    // "barPos" lowered 0.15.
    enum class LookAt { Template, Origin, BelowBar };
    // A timed exclusive effect: its look, and what it sets and undoes.
    struct TimedEffect {
        engine::Ref<engine::GameObject> Enemy::*look = nullptr;
        int32_t ps = -1;  // of the battle's numbered effects
        LookAt at = LookAt::Template;
        std::function<void(Enemy&)> apply, reset;
    };
    void StartExclusive(engine::RoutineHandle Enemy::*handle, TimedEffect effect, float time);
    engine::Routine TimedEffectIE(TimedEffect effect, float time);
    // One factor set for the time and back to neutral at the end.
    void StartFactor(engine::RoutineHandle Enemy::*handle,
                     engine::Ref<engine::GameObject> Enemy::*look, int32_t ps, float Enemy::*field,
                     float during, float neutral, float time);
    // Freeze and stun: on a draw the chance beats, flag set and the skeleton still.
    void StartHold(engine::RoutineHandle Enemy::*handle,
                   engine::Ref<engine::GameObject> Enemy::*look, int32_t ps, LookAt at,
                   bool Enemy::*flag, float chance, float time);
    engine::Routine MabiIE(float value, float time);
    engine::Routine DotIE(std::string fromName, float gapTime, float damage, float holdTime,
                          int32_t Enemy::*counter, engine::Ref<engine::GameObject> look);
    engine::Routine DongShangIE(float value, float time);
    engine::Routine HuozhijianIE(float holdTime);
    engine::Routine JituiIE(float distance);
    engine::Routine CishaIE();
    // The look made under "anima" unless one is there already.
    void EnsureLook(engine::Ref<engine::GameObject>& look, engine::GameObject* tmpl, LookAt at);
    engine::GameObject* MakeLook(engine::GameObject* tmpl, LookAt at);
    // The death of the instant kill and the assassination: the health left as a number
    // of kind 3, credited to fromName, then a hit of 0.
    void KillOutright(engine::GameObject* from, const std::string& fromName);

    // One frame of walking towards the hero at distance d.
    void MoveStep(engine::Vec3 hero, float d);
    // The attack pace, never 0 or less where a wait divides by it.
    float AttackPace() const;
    void Play(const std::string& name, bool loop);
    void ShootBullet(float attack, int32_t textType);
    engine::Routine XuerenPunches(float punch, int32_t textType);
    engine::Routine HideHealthBar();

    // Traits.
    engine::Routine ChongfengIE(float speedAdd, float moveTime);
    // A halo of the monsters' effect template, its query and the buff it gives.
    void StartHalo(int32_t ps, float random, std::function<void(Enemy&)> buff);
    engine::Routine HaloIE(engine::Ref<engine::GameObject> halo, float radius,
                           std::function<void(Enemy&)> buff);
    // A halo buff's look and its timer: the value back to 1 and the look gone at its end.
    void StartHaloBuff(engine::RoutineHandle Enemy::*handle,
                       engine::Ref<engine::GameObject> Enemy::*look, int32_t ps,
                       float Enemy::*field, float value, float time);
    engine::Routine HaloBuffIE(engine::Ref<engine::GameObject> Enemy::*look, float Enemy::*field,
                               float time);
    engine::Routine BaozaoIE(float wait, float gap, float step);
    engine::Routine Sp_ZhiyuIE(float gapTime, int32_t count, float value);
    engine::Routine XuerenSkillIE(int32_t size, float chance);
};

}  // namespace game
