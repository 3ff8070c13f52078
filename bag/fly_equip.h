#pragma once
// A piece's projectile: it flies straight on every frame, bounces off the field's
// walls (layer 9), pierces or ricochets by its budgets, rolls the crit of each hit,
// damages one monster or an area through the monster's one intake, and calls back
// into the cell that fired it. Projectiles come from the engine's pool (one pool per
// piece kind) and keep their collider and this component between flights: Init
// resets every field, and a removed projectile goes back to its pool.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/type_info.h"

namespace engine {
class Collider;
}

namespace game {

class BattleEquipCell;
class Enemy;

class FlyEquip : public engine::Component {
  public:
    using HitAction = std::function<void(Enemy*, float)>;
    static constexpr int kLayer = 10;
    static constexpr int kWallLayer = 9;
    static constexpr float kSpinDegrees = 540;  // per second
    static constexpr float kHitCd = 0.04f;      // the football's hit cool-down
    static constexpr float kSplitGap = 0.15f;   // between split copies
    static constexpr int kPoisonRingPs = 4;
    static constexpr float kPoisonRingSeconds = 3;
    static constexpr int32_t kBoomerang = 10, kFootball = 17;
    // The second form's effect under a shot's picture.
    static constexpr const char* kFormPsName = "formPs";

    // The launch values, one set per launcher.
    struct Launch {
        engine::Vec3 dir;
        int32_t equipIndex = 0;
        int32_t equipLevel = 1;
        float damage = 0;
        BattleEquipCell* from = nullptr;
        std::string fromName;
        float crit = 0, critDmg = 1;
        int32_t chuantouCount = 1, tansheCount = 1, bounceCount = 0, bounceAllCount = 0;
        float moveTime = 5;  // the flight-time limit
        float flySpeedAdd = 1;
        bool chuantouPower = false;
        float flyDistance = 0;
        float atkRandom = 0;
        bool huixuanPower = false;
        bool couldRotate = false;
        HitAction atkAction;
        Enemy* ignoreEnemy = nullptr;
    };

    int32_t equipIndex = 0;
    int32_t equipLevel = 1;
    float damage = 0;
    int32_t chuantouCount = 0;
    int32_t tansheCount = 0;
    int32_t bounceCount = 0;
    int32_t bounceAllCount = 0;
    float flySpeed = 0;
    float flyDistance = 0;
    engine::Ref<BattleEquipCell> from;
    std::string fromName;
    float crit = 0;
    float maxCritDmg = 1;
    engine::Vec3 initDir;
    HitAction atkAction;
    bool chuantouPower = false;
    float atkRandom = 0;
    bool huixuanPower = false;
    bool couldRotate = false;
    int32_t rotateDir = -1;
    engine::Ref<Enemy> ignoreEnemy;
    float moveTimeMax = 5;
    bool dmgHasCd = false;
    bool dmgInCd = false;
    float moveTime = 0;

    static void Describe(engine::TypeBuilder<FlyEquip>& b);

    // A projectile of the piece kind from its pool, under the battle's projectile layer
    // at a world point, its up axis along dir; none without a template.
    static FlyEquip* Spawn(int32_t equipIndex, engine::Vec3 at, engine::Vec3 dir);
    // A projectile of a template of its own (no pool) under parent at a world point,
    // its up axis along dir; removing it destroys it. None without a template or parent.
    static FlyEquip* Make(engine::GameObject* tmpl, engine::GameObject* parent, engine::Vec3 at,
                          engine::Vec3 dir);
    // Every projectile out goes back to its pool (the field is cleared).
    static void ReturnAll(engine::GameObject* parent);
    // A vector of length 1e-5 or less is zero.
    static engine::Vec3 Unit(engine::Vec3 v);
    // The rotation about z that turns the up axis along dir.
    static engine::Quat UpAlong(engine::Vec3 dir);

    void Init(const Launch& launch);
    // A new flight along dir after delayTime; the elapsed flight time carries on.
    void FollowToTarget(engine::Vec3 dir, float delayTime);
    void ResetMove(Enemy* enemy, int32_t index);
    void SetDmgCd() { dmgInCd = false; }
    // Back to the pool now (a projectile of its own template is destroyed).
    void Remove();
    // Leaves once the frame's trigger pass is done, still meeting what it meets there.
    void MarkForRemoval() { removeAfterPass_ = true; }
    bool Flying() const { return flying_; }
    // The template's own scale, which the launch's size factor multiplies.
    engine::Vec3 TemplateScale() const { return templateScale_; }

    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    BattleEquipCell* Source() const;
    void Turn(engine::Vec3 dir);
    void Hit(Enemy* enemy, float hitDamage, bool isCrit);
    void WindStarSplit(Enemy* enemy, float critMul);

    bool flying_ = false;
    bool returning_ = false;
    double startAt_ = 0;  // game time the current flight starts moving
    float spinAngle_ = 0;
    engine::Vec3 templateScale_{1, 1, 1};
    float distance_ = 0;
    bool removeAfterPass_ = false;
    bool pooled_ = true;
    double dmgCdUntil_ = 0;
};

}  // namespace game
