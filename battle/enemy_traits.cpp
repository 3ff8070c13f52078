// The monster traits that act at birth and at death: the charge, the rock shield, the
// two halos and the buffs they give, the zigzag, rage, healing, the split and the
// lava pool. Every routine runs on the monster, so it ends with it.
#include <cmath>

#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/enemy_manager.h"
#include "battle/yanjiang.h"
#include "core/counter.h"
#include "core/tool_manager.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"

namespace game {

namespace {

// Of the monsters' effects.
constexpr int32_t kChargePs = 1, kRockShieldPs = 2, kAngerHaloPs = 3, kAtkBuffPs = 4, kLavaPs = 6,
                  kRagePs = 7, kShieldHaloPs = 8, kShieldBuffPs = 9;
// A halo sits this far above its monster's origin (the monster's own units).
constexpr float kHaloHeight = 30;
// A halo buff outlasts the gap between two refreshes by this much.
constexpr float kHaloBuffSlack = 0.1f;
constexpr float kSplitSpread = 0.5f;  // world units each way
constexpr float kSplitMoveSeconds = 0.25f;

// The index counts into EnemyManager's psArr, a list apart from the battle's own numbered effects.
engine::GameObject* MonsterPs(int32_t index) {
    return EffectTemplate(EnemyManager::Instance()->psArr, index);
}

// A whole number from a trait's number, never below 0.
int32_t WholeCount(float value) {
    return std::max(ClampedCount<int32_t>(value), 0);
}

}  // namespace

// spList and spParamList run in parallel. No value means the monster lacks the trait, while an
// empty list means it has the trait but no group of numbers, so callers test the optional and not
// the length. If a name is listed twice, the first one counts.
std::optional<std::vector<float>> Enemy::GetSpParam(const std::string& spName) const {
    for (size_t i = 0; i < spList.size(); ++i)
        if (spList[i] == spName)
            return i < spParamList.size() ? spParamList[i] : std::vector<float>{};
    return std::nullopt;
}

// The charge.

void Enemy::Sp_Chongfeng(float speedAdd, float moveTime) {
    Stop();
    StartRoutine(ChongfengIE(speedAdd, moveTime), "charge");
}

engine::Routine Enemy::ChongfengIE(float speedAdd, float moveTime) {
    co_await engine::WaitSeconds{kAppearSeconds};
    if (animation) animation->timeScale *= 1 + speedAdd;
    engine::Ref<engine::GameObject> look = SpawnChildEffect(MonsterPs(kChargePs), gameObject(), -1);
    // Neither freeze nor stun holds a charge back, and it never attacks.
    while (moveTime > 0) {
        // The move animation starts only when inMove is down, so it is not restarted each frame,
        // yet it comes back if something clears the flag during the charge.
        if (!inMove) {
            inMove = true;
            Play(moveAnima, true);
        }
        // One dt serves both the step and the countdown. With a move speed of 2, speedAdd 0.5 and
        // dt 0.02 the monster goes down 0.06 local units and moveTime loses 0.02.
        const float dt = engine::Time::deltaTime();
        engine::Transform& t = transform();
        t.SetLocalPosition(t.localPosition() +
                           engine::Vec3{0, -GetMoveSpeed() * (1 + speedAdd) * dt, 0});
        moveTime -= dt;
        co_await engine::NextFrame{};
    }
    if (animation) animation->timeScale = 1;
    if (look) engine::Destroy(look.get());
    Stop();
    // The charge hands over to the normal check routine here, and checkCorou keeps its handle.
    checkCorou = StartRoutine(CheckEnemy(), "check");
}

// The rock shield.

void Enemy::Sp_Shield(float percent) {
    // The shield is a whole number of points: 0.25 of a baseHealth of 250 is 62.5 and adds 62. A
    // result that is not finite is dropped, as it would spoil curShield for good. Calls add up,
    // but the look is made once, guarded by shieldPsGo.
    const float whole = std::trunc(percent * baseHealth);
    if (std::isfinite(whole)) curShield += whole;
    if (shieldPsGo) return;
    engine::GameObject* look = SpawnChildEffect(MonsterPs(kRockShieldPs), gameObject(), -1);
    if (engine::GameObject* at = gameObject()->Find("anima/shieldPos"); look && at)
        look->SetParent(at);
    shieldPsGo = look;
}

// Halos.

void Enemy::Sp_AngerHalo(float random, float buffValue) {
    // The buff's time of 1 matches the one-second beat of HaloIE. StartHaloBuff adds the slack, so
    // a monster that stays in reach is refreshed at 1 second, before its buff ends at 1.1.
    StartHalo(kAngerHaloPs, random, [buffValue](Enemy& e) { e.Sp_AddHaloAtkBuff(1, buffValue); });
}

void Enemy::Sp_ShieldHalo(float random, float buffValue) {
    StartHalo(kShieldHaloPs, random,
              [buffValue](Enemy& e) { e.Sp_AddHaloShieldBuff(1, buffValue); });
}

// random is the halo's scale and also its width of effect: at 4 the look is scaled by 4 and the
// radius is 2. Without a look there is no halo at all, since HaloIE measures from the look's
// position.
void Enemy::StartHalo(int32_t ps, float random, std::function<void(Enemy&)> buff) {
    engine::GameObject* halo = SpawnChildEffect(MonsterPs(ps), gameObject(), -1);
    if (!halo) return;
    halo->transform().SetLocalPosition({0, kHaloHeight, 0});
    halo->transform().SetLocalScale({random, random, 1});
    // A Ref, because both the delayed swap and the routine use the halo later and must notice when
    // it is gone.
    engine::Ref<engine::GameObject> shown(halo);
    ToolManager::Instance()->Delay(0.5f, [shown] {
        engine::GameObject* h = shown.get();
        if (!h) return;
        if (engine::GameObject* appear = h->Find("chuxian")) appear->SetActive(false);
        if (engine::GameObject* idle = h->Find("idle")) idle->SetActive(true);
    });
    // Its reach is in world units as it stands: no table-unit conversion.
    StartRoutine(HaloIE(shown, random * 0.5f, std::move(buff)), "halo");
}

engine::Routine Enemy::HaloIE(engine::Ref<engine::GameObject> halo, float radius,
                              std::function<void(Enemy&)> buff) {
    // Looked up again on each beat, so the routine ends by itself once the halo is destroyed. A
    // monster found through two colliders merely has the same buff restarted.
    while (engine::GameObject* h = halo.get()) {
        for (engine::Collider* c :
             engine::Physics::OverlapSphere(h->transform().position(), radius))
            if (Enemy* e = c->gameObject()->GetComponent<Enemy>()) buff(*e);
        co_await engine::WaitSeconds{1};
    }
}

void Enemy::Sp_AddHaloAtkBuff(float time, float value) {
    // The field holds a factor whose neutral value is 1, so a value of 0.2 is stored as 1.2.
    StartHaloBuff(&Enemy::haloAtkBuffCorou, &Enemy::atkBuffPs, kAtkBuffPs, &Enemy::haloAtkBuff,
                  1 + value, time);
}

void Enemy::Sp_AddHaloShieldBuff(float time, float value) {
    // Here the factor shrinks: 0.3 is stored as 0.7, and a value of 0 or less gives the neutral 1.
    StartHaloBuff(&Enemy::haloShieldBuffCorou, &Enemy::shieldBuffPs, kShieldBuffPs,
                  &Enemy::haloShieldBuff, value > 0 ? 1 - value : 1, time);
}

// The member pointers let one body serve both buffs, each with its own handle, look and field. The
// value is overwritten and not stacked, so under two halos the one that refreshed last counts.
void Enemy::StartHaloBuff(engine::RoutineHandle Enemy::*handle,
                          engine::Ref<engine::GameObject> Enemy::*look, int32_t ps,
                          float Enemy::*field, float value, float time) {
    this->*field = value;
    if (!(this->*look)) this->*look = SpawnChildEffect(MonsterPs(ps), gameObject(), -1);
    // The old countdown must stop before the new one starts, or it would set the field back to 1
    // and destroy the look in the middle of the renewed buff.
    StopRoutine(this->*handle);
    this->*handle = StartRoutine(HaloBuffIE(look, field, time + kHaloBuffSlack), "haloBuff");
}

engine::Routine Enemy::HaloBuffIE(engine::Ref<engine::GameObject> Enemy::*look, float Enemy::*field,
                                  float time) {
    co_await engine::WaitSeconds{time};
    this->*field = 1;
    if (engine::GameObject* shown = (this->*look).get()) engine::Destroy(shown);
    this->*look = nullptr;
}

// The zigzag and rage.

void Enemy::Sp_FlyZ() {
    // This trait reads no numbers, so an empty group still switches it on.
    if (GetSpParam("Z字飞行")) isFlyZ = true;
}

void Enemy::Sp_Baozao() {
    baozaoValue = 0;
    if (std::optional<std::vector<float>> p = GetSpParam("暴躁"))
        StartRoutine(BaozaoIE(SpParamAt(*p, 0), SpParamAt(*p, 1), SpParamAt(*p, 2)), "baozao");
}

engine::Routine Enemy::BaozaoIE(float wait, float gap, float step) {
    co_await engine::WaitSeconds{wait};
    // The first step falls after wait plus gap and stands outside the loop so that the look is
    // made once. With wait 5, gap 2 and step 0.1, baozaoValue is 0.1 at 7 seconds and 0.2 at 9.
    co_await engine::WaitSeconds{gap};
    MakeLook(MonsterPs(kRagePs), LookAt::Template);
    baozaoValue += step;
    // Without a limit.
    while (true) {
        co_await engine::WaitSeconds{gap};
        baozaoValue += step;
    }
}

// Healing.

void Enemy::Sp_Zhiyu() {
    // The flag keeps a second call from starting a second healing loop beside the first.
    if (sp_ZhiyuStart) return;
    sp_ZhiyuStart = true;
    if (std::optional<std::vector<float>> p = GetSpParam("治愈"))
        StartRoutine(Sp_ZhiyuIE(SpParamAt(*p, 0), WholeCount(SpParamAt(*p, 1)),
                                SpParamAt(*p, 2) * baseHealth),
                     "zhiyu");
}

// One round lasts gapTime, with the attack animation inside it. With gapTime 5, attackTime 1 and
// attackDelay 0.4, the animation starts at 4 seconds, the heal lands at 4.4, idle returns at 5 and
// the next heal lands at 9.4.
engine::Routine Enemy::Sp_ZhiyuIE(float gapTime, int32_t count, float value) {
    co_await engine::WaitSeconds{gapTime - attackTime};
    while (true) {
        Play(attackAnima, false);
        co_await engine::WaitSeconds{attackDelay};
        for (Enemy* e : EnemyManager::Instance()->GetMinHpEnemy(count)) e->ReviveHp(value);
        co_await engine::WaitSeconds{attackTime - attackDelay};
        Play(idleAnima, true);
        co_await engine::WaitSeconds{gapTime - attackTime};
    }
}

// Death.

void Enemy::Sp_Fenlie(int32_t count, int32_t index) {
    // A negative count would otherwise lower the wave's total.
    count = std::max(count, 0);
    EnemyManager* manager = EnemyManager::Instance();
    // The wave stays open until the children are dead too.
    AddToCount(manager->totalEnemyCount, count);
    const engine::Vec3 at = transform().position();
    for (int32_t i = 0; i < count; ++i) {
        // index is one above the number SpawnEnemy takes, so 3 asks for 2. The children get the
        // level of the monster that split.
        Enemy* child = manager->SpawnEnemy(index - 1, enemyLevel, at, true);
        if (!child) {
            // Logged; a child that never came must not hold the wave open.
            AddToCount(manager->totalEnemyCount, -1);
            continue;
        }
        const engine::Vec3 spread{engine::Random::Range(-kSplitSpread, kSplitSpread),
                                  engine::Random::Range(-kSplitSpread, kSplitSpread), 0};
        // All children appear on the spot of the death and slide apart from there.
        engine::Tween::Move(child->gameObject(), at + spread, kSplitMoveSeconds);
    }
}

void Enemy::Sp_GenerateYanjiang() {
    std::optional<std::vector<float>> p = GetSpParam("死亡岩浆");
    if (!p) return;
    // The pool hangs under the battle's bullet parent and not under the dying monster, so it does
    // not go with it.
    engine::GameObject* pool =
        SpawnEffect(MonsterPs(kLavaPs), BattleManager::Instance()->bulletParent.get(),
                    transform().position(), -1);
    Yanjiang* lava = pool ? pool->GetComponent<Yanjiang>() : nullptr;
    if (!lava) return;
    const float scale = animation ? animation->transform().localScale().x : 1.f;
    // The damage is fixed now from the monster's attack: a second number of 0.5 and an attack of
    // 40 give 20. The pool also takes the x scale of the monster's animation, or 1 if it has none.
    lava->Init(SpParamAt(*p, 0), SpParamAt(*p, 1) * GetAttack(), SpParamAt(*p, 2), scale);
}

}  // namespace game
