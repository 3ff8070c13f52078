// The status effects on a monster: slows, freeze and stun, vulnerabilities, weakness,
// paralysis, drunkenness, damage over time, the fire sword's mark, knockback, the
// instant kill and the assassination. Each is a routine on the monster, so it ends
// with it.
#include <algorithm>

#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/enemy_hit_hooks.h"
#include "battle/enemy_manager.h"
#include "core/audio_manager.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "online/nation_match_manager.h"

namespace game {

namespace {

// Looks of the battle's numbered effects.
constexpr int32_t kIcePs = 0, kFreezePs = 1, kZhongshangPs = 2, kPoisonPs = 3, kLiedichuiPs = 13,
                  kCibaoPs = 15, kDizzPs = 26, kMiaoshaPs = 27, kXuruoPs = 28, kMabiPs = 32,
                  kStrongPoisonPs = 33, kCishaPs = 36, kZuijiuPs = 47;
// Of the monsters' effects: the burn.
constexpr int32_t kBurnPs = 5;
// The text kind of an outright kill's number.
constexpr int32_t kKillText = 3;

// A slow's factor: what is left of the speed, never all of it.
float SlowFactor(float value) {
    // A value of 0.3 leaves a factor of 0.7; a value of 1 or more would give zero or a negative
    // factor, so it is held at 0.01.
    return std::max(1 - value, 0.01f);
}

// The comparison is strict, so a chance of 0 fails even on a roll of exactly 0.
bool Chance(float chance) {
    return chance > engine::Random::Value();
}

}  // namespace

// Looks.

engine::GameObject* Enemy::MakeLook(engine::GameObject* tmpl, LookAt at) {
    engine::GameObject* anima = gameObject()->Find("anima");
    // Without a template or an "anima" child there is no look and the result is null; the effect
    // itself still runs, so whoever keeps the result has to test it.
    if (!tmpl || !anima) return nullptr;
    engine::GameObject* look = engine::Instantiate(tmpl, anima);
    look->SetActive(true);
    // LookAt::Template keeps the placement the template brings. BelowBar works in world units,
    // 0.15 under "barPos", and falls back to the template's placement when the monster has no such
    // child.
    if (at == LookAt::Origin) look->transform().SetLocalPosition({0, 0, 0});
    if (at == LookAt::BelowBar)
        if (engine::GameObject* bar = gameObject()->Find("barPos"))
            look->transform().SetPosition(bar->transform().position() - engine::Vec3{0, 0.15f, 0});
    return look;
}

// A reference that is already set is kept, so an effect renewed while it runs does not pile a
// second look on the monster.
void Enemy::EnsureLook(engine::Ref<engine::GameObject>& look, engine::GameObject* tmpl, LookAt at) {
    if (!look) look = MakeLook(tmpl, at);
}

// Exclusive effects.

void Enemy::StartExclusive(engine::RoutineHandle Enemy::*handle, TimedEffect effect, float time) {
    // Stopping the old run skips its reset and the removal of its look; the new run takes over
    // both. The latest call therefore wins outright: a 1 s slow landing on one with 3 s left ends
    // after 1 s, and its value replaces the old one even if weaker.
    StopRoutine(this->*handle);
    this->*handle = StartRoutine(TimedEffectIE(std::move(effect), time), "status");
}

// Applies the effect, waits, then undoes it and removes its look. The effect is taken by value
// because the routine runs on long after the caller's temporary is gone.
engine::Routine Enemy::TimedEffectIE(TimedEffect effect, float time) {
    if (effect.look)
        EnsureLook(this->*effect.look, BattleManager::Instance()->BattlePs(effect.ps), effect.at);
    if (effect.apply) effect.apply(*this);
    co_await engine::WaitSeconds{time};
    if (effect.reset) effect.reset(*this);
    if (effect.look) {
        if (engine::GameObject* look = (this->*effect.look).get()) engine::Destroy(look);
        // Cleared so that the next run's EnsureLook makes a new look.
        this->*effect.look = nullptr;
    }
}

// Turns a single float field into a timed effect: during while it lasts, neutral afterwards.
// Neutral is 1 for the factors and 0 for the vulnerabilities. The lambdas capture the member
// pointer and get the monster as their argument.
void Enemy::StartFactor(engine::RoutineHandle Enemy::*handle,
                        engine::Ref<engine::GameObject> Enemy::*look, int32_t ps,
                        float Enemy::*field, float during, float neutral, float time) {
    StartExclusive(handle,
                   {look, ps, LookAt::Template, [field, during](Enemy& e) { e.*field = during; },
                    [field, neutral](Enemy& e) { e.*field = neutral; }},
                   time);
}

void Enemy::AddIceDebuff(float value, float time) {
    StartFactor(&Enemy::iceDebuffCorou, &Enemy::iceGo, kIcePs, &Enemy::iceDebuffValue,
                SlowFactor(value), 1, time);
}

// Uses the same look template as AddIceDebuff but its own handle, field and look reference, so the
// two slows run side by side and neither cuts the other short.
void Enemy::AddIceRoleDebuff(float value, float time) {
    StartFactor(&Enemy::iceRoleDebuffCorou, &Enemy::iceRoleGo, kIcePs, &Enemy::iceRoleDebuffValue,
                SlowFactor(value), 1, time);
}

void Enemy::AddJianzhenDebuff(float value, float time) {
    // With a null look the routine never reads the effect number, so -1 is only a filler.
    StartFactor(&Enemy::jianzhenDebuffCorou, nullptr, -1, &Enemy::jianzhenDebuffValue,
                SlowFactor(value), 1, time);
}

void Enemy::AddXuruoDebuff(float value, float time) {
    // Unlike the slows, this factor has no floor: 0.3 gives 0.7 and 1 gives 0.
    StartFactor(&Enemy::xuruoDebuffCorou, &Enemy::xuruoGo, kXuruoPs, &Enemy::xuruoDebuffValue,
                1 - value, 1, time);
}

// The vulnerabilities hold their value before their routine starts.
void Enemy::AddZhongshangDebuff(float value, float time) {
    // Written here as well as by the routine, so code that runs right after this call reads the
    // new value whenever the routine takes its first step.
    zhongshangDebuff = value;
    StartFactor(&Enemy::zhongshangCorou, &Enemy::zhongshangPs, kZhongshangPs,
                &Enemy::zhongshangDebuff, value, 0, time);
}

void Enemy::AddCibaoZhongshangDebuff(float value, float time) {
    cibaoZhongshangDebuff = value;
    StartFactor(&Enemy::cibaoZhongshangCorou, &Enemy::cibaoZhongshangPs, kCibaoPs,
                &Enemy::cibaoZhongshangDebuff, value, 0, time);
}

// Both values share one handle, so they start, renew and end together; at rest the speed factor is
// 1 and the miss value 0.
void Enemy::AddZuijiuDebuff(float speedValue, float missValue, float time) {
    StartExclusive(&Enemy::zuijiuDebuffCorou,
                   {&Enemy::zuijiuPsGo, kZuijiuPs, LookAt::Origin,
                    [speedValue, missValue](Enemy& e) {
                        e.zuijiuSpeedDebuffValue = SlowFactor(speedValue);
                        e.zuijiuMissDebuffValue = missValue;
                    },
                    [](Enemy& e) {
                        e.zuijiuSpeedDebuffValue = 1;
                        e.zuijiuMissDebuffValue = 0;
                    }},
                   time);
}

// The value is the chance that the freeze takes hold, not its strength.
void Enemy::AddFreezeDebuff(float value, float time) {
    StartHold(&Enemy::freezeDebuffCorou, &Enemy::freezeGo, kFreezePs, LookAt::Template,
              &Enemy::inFreeze, value, time);
}

void Enemy::AddDizzDebuff(float rate, float time) {
    StartHold(&Enemy::dizzDebuffCorou, &Enemy::dizzGo, kDizzPs, LookAt::BelowBar, &Enemy::inDizz,
              rate, time);
}

void Enemy::StartHold(engine::RoutineHandle Enemy::*handle,
                      engine::Ref<engine::GameObject> Enemy::*look, int32_t ps, LookAt at,
                      bool Enemy::*flag, float chance, float time) {
    // A failed roll returns before anything is stopped, so a hold already running keeps its
    // remaining time; a successful one restarts it with the new time.
    if (!Chance(chance)) return;
    StartExclusive(handle,
                   {look, ps, at,
                    [flag](Enemy& e) {
                        e.*flag = true;
                        if (e.animation) e.animation->timeScale = 0;
                    },
                    [flag](Enemy& e) {
                        e.*flag = false;
                        if (e.animation) e.animation->timeScale = 1;
                    }},
                   time);
}

// Follows the same stop-and-restart rule as StartExclusive, but has its own routine because its
// factor changes while it runs.
void Enemy::AddMabiDebuff(float value, float time) {
    StopRoutine(mabiDebuffCorou);
    mabiDebuffCorou = StartRoutine(MabiIE(value, time), "status");
}

engine::Routine Enemy::MabiIE(float value, float time) {
    EnsureLook(mabiPsGo, BattleManager::Instance()->BattlePs(kMabiPs), LookAt::Origin);
    // Single precision as the steps count: a second of 0.1-s steps is ten of them.
    const float total = time;
    float left = time;
    while (left > 0) {
        // The slow fades out in a straight line. With value 0.5 and time 1 the factor starts at
        // 0.5, is 0.55 after 0.1 s and 0.95 in the last step, then returns to 1. A time of 0 or
        // less skips the loop, so total is never a zero divisor here.
        mabiDebuffValue = std::max(1 - value * left / total, 0.01f);
        left -= 0.1f;
        co_await engine::WaitSeconds{0.1f};
    }
    mabiDebuffValue = 1;
    if (mabiPsGo) engine::Destroy(mabiPsGo.get());
    mabiPsGo = nullptr;
}

// On-hit hooks of the attacking cell.

void Enemy::IceDebuff(engine::GameObject* from) {
    if (!from) return;
    const std::optional<std::vector<float>> p = EnemyHitHooks(from).Sp_GetIceDebuff();
    // The hook's pair is slow strength, then seconds; no list, or one shorter than two, means no
    // effect.
    if (p && p->size() >= 2) AddIceDebuff((*p)[0], (*p)[1]);
}

void Enemy::FreezzDebuff(engine::GameObject* from) {
    if (!from) return;
    const std::optional<std::vector<float>> p = EnemyHitHooks(from).Sp_GetFreezeDebuff();
    // Here the first number is the chance to freeze and the second the seconds.
    if (p && p->size() >= 2) AddFreezeDebuff((*p)[0], (*p)[1]);
}

void Enemy::LiedichuiDebuff(engine::GameObject* from) {
    if (!from) return;
    const std::optional<std::vector<float>> p = EnemyHitHooks(from).Sp_GetLiedichuiDizzParam();
    // The list holds chance, slow and seconds. All three must be there before the roll, and a
    // failed roll leaves a running slow as it was.
    if (!p || p->size() < 3 || !Chance((*p)[0])) return;
    // Copied out because the lambda is called after p has gone out of scope.
    const float value = (*p)[1];
    StartExclusive(&Enemy::liedichuiDebuffCorou,
                   {&Enemy::liedichuiDizzGo, kLiedichuiPs, LookAt::BelowBar,
                    [value](Enemy& e) { e.liedichuiDebuffValue = SlowFactor(value); },
                    [](Enemy& e) { e.liedichuiDebuffValue = 1; }},
                   (*p)[2]);
}

// Damage over time.

void Enemy::AddZhongduDebuff(const std::string& fromName, float gapTime, float damage,
                             float holdTime, bool isLiexing) {
    // Nothing is stopped first, so poisons stack: each call has its own routine, look and place in
    // zhongduCount.
    engine::GameObject* look =
        MakeLook(BattleManager::Instance()->BattlePs(isLiexing ? kStrongPoisonPs : kPoisonPs),
                 LookAt::Template);
    StartRoutine(DotIE(fromName, gapTime, damage, holdTime, &Enemy::zhongduCount, look), "dot");
}

void Enemy::AddZhuoshaoDebuff(const std::string& fromName, float gapTime, float damage,
                              float holdTime) {
    const auto& effects = EnemyManager::Instance()->psArr;
    engine::GameObject* look = MakeLook(EffectTemplate(effects, kBurnPs), LookAt::Origin);
    // The burn template may carry a "bow" child, which is hidden for this use.
    if (engine::GameObject* bow = look ? look->Find("bow") : nullptr) bow->SetActive(false);
    StartRoutine(DotIE(fromName, gapTime, damage, holdTime, &Enemy::zhuoshaoCount, look), "dot");
}

// Waits before each hit, so the first damage comes after one gapTime. The last gap may run past
// holdTime: 1 s with a gap of 0.4 s gives three hits, the last at 1.2 s. gapTime must be above 0,
// or holdTime never runs down. The name is held by value because the routine outlives the call.
engine::Routine Enemy::DotIE(std::string fromName, float gapTime, float damage, float holdTime,
                             int32_t Enemy::*counter, engine::Ref<engine::GameObject> look) {
    ++(this->*counter);
    while (holdTime > 0) {
        co_await engine::WaitSeconds{gapTime};
        holdTime -= gapTime;
        OnAttack(nullptr, fromName, damage, false, 0, true);
    }
    if (look) engine::Destroy(look.get());
    --(this->*counter);
}

void Enemy::AddDongShangBuff(float value, float time) {
    StartRoutine(DongShangIE(value, time), "dot");
}

// Hits first and waits after, unlike DotIE: a time of 3 deals damage at 0, 1 and 2 s. Each hit is
// a share of baseHealth, so it does not shrink as the monster weakens.
engine::Routine Enemy::DongShangIE(float value, float time) {
    while (time > 0) {
        OnAttack(nullptr, "冰霜骑士", value * baseHealth, false, 0, true);
        co_await engine::WaitSeconds{1};
        time -= 1;
    }
}

void Enemy::AddZhuoshaoDebuff_huozhijian(float holdTime) {
    StartRoutine(HuozhijianIE(holdTime), "mark");
}

engine::Routine Enemy::HuozhijianIE(float holdTime) {
    inHuozhijianZhuoshao = true;
    co_await engine::WaitSeconds{holdTime};
    inHuozhijianZhuoshao = false;
}

// Knockback.

void Enemy::OnJitui(float distance) {
    // The reductions multiply: a push of 2 on a type 1 monster with a reduce value of 0.5 becomes
    // 1, and about 0.2 in a reward wave.
    if (type == 1 || type == 2) distance *= 1 - EnemyManager::Instance()->bossJituiReduceValue;
    if (NationMatchManager::Instance()->CheckIsRewardWave()) distance *= 0.19999999f;
    Stop();
    StartRoutine(JituiIE(distance), "jitui");
}

engine::Routine Enemy::JituiIE(float distance) {
    const engine::Vec3 from = transform().position();
    while (true) {
        // Tested before moving, so a distance of 0 or less ends at once without a step. Steps are
        // whole frames, so the push may overshoot by part of one.
        if (engine::Vec3::Distance(transform().position(), from) >= distance) {
            Stop();
            // Still in its walk, the fresh routine skips the appear wait.
            checkCorou = StartRoutine(CheckEnemy(), "check");
            co_return;
        }
        // Checked every frame, so the walk animation is started once and again only if something
        // has cleared inMove.
        if (!inMove) {
            inMove = true;
            Play(moveAnima, true);
        }
        // The push moves at five times GetMoveSpeed, so a lower speed makes it last longer rather
        // than end shorter.
        engine::Transform& t = transform();
        t.SetLocalPosition(t.localPosition() +
                           engine::Vec3{0, 5 * GetMoveSpeed() * engine::Time::deltaTime(), 0});
        co_await engine::NextFrame{};
    }
}

// Outright kills.

void Enemy::KillOutright(engine::GameObject* from, const std::string& fromName) {
    // The number shown and the damage credited both read curHealth, so they must come before it is
    // zeroed. OnAttack then gets 0 damage because the amount has already been counted: a monster
    // with 340 left shows and credits 340. Callers check inDeath first.
    BattleManager* battle = BattleManager::Instance();
    battle->ShowDamageText(curHealth, gameObject(), false, kKillText);
    battle->AddDmgState(fromName, curHealth);
    curHealth = 0;
    OnAttack(from, fromName, 0, false, kKillText, false);
}

namespace {
// Falls back to the monster's own position when it has no "anima" child.
engine::Vec3 AnimaPos(engine::GameObject* monster) {
    engine::GameObject* anima = monster->Find("anima");
    return (anima ? anima : monster)->transform().position();
}
}  // namespace

void Enemy::AddMiaoSha(engine::GameObject* from) {
    // A dead monster takes nothing more, not even a number.
    if (inDeath) return;
    // Taken before the kill, so the effect's place does not depend on what the death does to the
    // monster.
    const engine::Vec3 at = AnimaPos(gameObject());
    KillOutright(from, "弓箭");
    SpawnBattlePs(kMiaoshaPs, BattleManager::Instance()->bulletParent.get(), at, 3);
}

// The effect and the sound start at once, while the kill follows 0.35 s later in CishaIE.
void Enemy::OnCisha() {
    StartRoutine(CishaIE(), "cisha");
    BattleManager* battle = BattleManager::Instance();
    engine::GameObject* effect =
        SpawnBattlePs(kCishaPs, battle->bulletParent.get(), AnimaPos(gameObject()), 3);
    engine::GameObject* hero = battle->playerTrans.get();
    // Mirrored unless the monster stands left of the hero; with no hero it is mirrored too.
    if (effect && !(hero && transform().position().x < hero->transform().position().x))
        effect->transform().SetLocalScale({-1, 1, 1});
    AudioManager::Instance()->PlayAudio("刺杀", false);
}

engine::Routine Enemy::CishaIE() {
    co_await engine::WaitSeconds{0.35f};
    // The monster may have died of something else during the wait, and must not be credited a
    // second time.
    if (!inDeath) KillOutright(nullptr, "刺客大师");
}

}  // namespace game
