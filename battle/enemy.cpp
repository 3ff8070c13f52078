// A monster's set-up, its walk and attack cycle, and the speeds and reach they use.
#include "battle/enemy.h"

#include <algorithm>

#include "bag/battle_exp_manager.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "core/audio_manager.h"
#include "core/table_access.h"
#include "core/tool_manager.h"
#include "economy/dungeon_manager.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"

namespace game {

namespace {

constexpr int kBossWarning = 35;  // of the battle's numbered effects

}  // namespace

void Enemy::Init(const EnemyInit& init) {
    EnemyManager* manager = EnemyManager::Instance();
    // 1. The stats.
    enemyName = init.enemyName;
    enemyLevel = init.enemyLevel;
    // The index picks this monster's row in each of the manager's tables below.
    enemyIndex = manager->GetEnemyIndex(enemyName);
    atkDistance = init.atkDistance;
    baseMoveSpeed = init.baseMoveSpeed;
    atkSpeed = init.atkSpeed;
    type = init.type;
    atkType = init.atkType;
    exp = init.exp;
    spList = init.spList;
    spParamList = init.spParamList;
    baseAttack = init.baseAttack;
    curShield = 0;
    // The dungeon's factor goes into the maximum as well, so the monster starts at exactly full
    // health.
    baseHealth = curHealth = init.baseHealth * DungeonManager::Instance()->GetEnemyHpBuff();

    // 2. The looks and timings of its skeleton.
    const int64_t i = enemyIndex;
    chuxianAnima = TableAt(manager->chuxianAnima, i, "chuxianAnima");
    idleAnima = TableAt(manager->idleAnima, i, "idleAnima");
    moveAnima = TableAt(manager->moveAnima, i, "moveAnima");
    attackAnima = TableAt(manager->attackAnima, i, "attackAnima");
    attackDelay = TableAt(manager->attackTimeDelay, i, "attackTimeDelay");
    attackTime = TableAt(manager->attackTime, i, "attackTime");

    // 3.
    animation = gameObject()->GetComponentInChildren<engine::SkeletonAnimation>(true);
    // Played once; a fresh walk routine waits kAppearSeconds before its first step.
    Play(chuxianAnima, false);

    // 4. A charger charges first and walks after.
    if (std::optional<std::vector<float>> p = GetSpParam("冲锋"))
        Sp_Chongfeng(SpParamAt(*p, 0), SpParamAt(*p, 1));
    else
        checkCorou = StartRoutine(CheckEnemy(), "check");

    // 5. The traits that act from birth. The healing has no other start: its guard
    // makes a second call harmless.
    if (std::optional<std::vector<float>> p = GetSpParam("岩盾")) Sp_Shield(SpParamAt(*p, 0));
    if (std::optional<std::vector<float>> p = GetSpParam("愤怒光环"))
        Sp_AngerHalo(SpParamAt(*p, 0), SpParamAt(*p, 1));
    if (std::optional<std::vector<float>> p = GetSpParam("减伤光环"))
        Sp_ShieldHalo(SpParamAt(*p, 0), SpParamAt(*p, 1));
    Sp_FlyZ();
    Sp_Baozao();
    XuerenSkillAttack();
    Sp_Zhiyu();

    // 6.
    boundLeft = BattleManager::Instance()->AreaBoundX("left");
    boundRight = BattleManager::Instance()->AreaBoundX("right");

    // 7, 8.
    InitHealthBar();
    // Children of a split boss come without the warning and its sound.
    if ((type == 1 || type == 2) && !init.isFenlie) {
        BattleManager* battle = BattleManager::Instance();
        if (engine::GameObject* warning = battle->BattlePs(kBossWarning);
            warning && battle->battleUI) {
            engine::GameObject* shown = engine::Instantiate(warning, battle->battleUI.get());
            shown->SetActive(true);
            engine::Destroy(shown, 3);
        }
        // The sound does not depend on the warning effect: it plays even when that or the battle's
        // UI is absent.
        AudioManager::Instance()->PlayAudio("Boss来袭", false);
    }

    // 9.
    dcJijiuCount = 0;
}

void Enemy::Play(const std::string& name, bool loop) {
    if (engine::SkeletonAnimation* skeleton = animation.get())
        skeleton->state().SetAnimation(0, name, loop);
}

void Enemy::Stop() {
    StopRoutine(checkCorou);
}

float Enemy::AttackPace() const {
    // A pace of 0 or less would make the waits endless or negative; it counts as the
    // slowest pace the effects can reach.
    const float pace = GetAtkSpeed();
    return pace > 0 ? pace : 0.01f;
}

engine::Routine Enemy::CheckEnemy() {
    // At birth inMove is false, which gives the wait.
    if (!inMove) co_await engine::WaitSeconds{kAppearSeconds};
    while (true) {
        // Holds are tested only between cycles, so an attack already begun runs on. Polling every
        // 0.2 s means the monster may stir up to that much after the hold ends.
        if (inFreeze || inDizz) {
            co_await engine::WaitSeconds{0.2f};
            continue;
        }
        // The hero is fetched anew each round, and the monster idles frame by frame while there is
        // none.
        engine::GameObject* hero = BattleManager::Instance()->playerTrans.get();
        if (!hero) {
            co_await engine::NextFrame{};
            continue;
        }
        const engine::Vec3 heroPos = hero->transform().position();
        const float d = engine::Vec3::Distance(heroPos, transform().position());
        // The reach must exceed the distance: at exactly equal values the monster takes one more
        // step.
        if (!(GetAttackDistance() > d)) {
            MoveStep(heroPos, d);
            co_await engine::NextFrame{};
            continue;
        }
        // Cleared so that the next step starts the walking animation again.
        inMove = false;
        Play(attackAnima, false);
        if (engine::SkeletonAnimation* skeleton = animation.get())
            skeleton->state().timeScale = GetAtkSpeed();
        // The wait is divided by the same pace that scales the animation, keeping the hit on its
        // frame. With a delay of 0.4, an attack time of 1 and a pace of 0.5, the hit comes after
        // 0.8 s and the rest takes 1.2 s.
        co_await engine::WaitSeconds{attackDelay / AttackPace()};
        const int32_t extra = Sp_GetLianjiCount();
        // The delayed hits run outside this routine and may come due after the monster is gone, so
        // they hold a Ref and test it.
        engine::Ref<Enemy> self(this);
        // The plain hit is number 0: with 2 extra, hits are set for 0, 0.2 and 0.4 s.
        for (int32_t hit = 0; hit <= extra; ++hit)
            ToolManager::Instance()->Delay(static_cast<float>(hit) * 0.2f, [self] {
                if (Enemy* e = self.get()) e->AttackTarget();
            });
        co_await engine::WaitSeconds{(attackTime - attackDelay) / AttackPace()};
        Play(idleAnima, true);
        // Back to normal speed, or idling and walking would keep the attack's pace.
        if (engine::SkeletonAnimation* skeleton = animation.get()) skeleton->state().timeScale = 1;
        // The gap comes on top of the animation. An atkSpeed of 2 at a pace of 0.5 waits 1 s.
        co_await engine::WaitSeconds{1 / atkSpeed / AttackPace()};
    }
}

void Enemy::MoveStep(engine::Vec3 hero, float d) {
    // Only the first step of a walk starts the looped animation; starting it each frame would hold
    // it at its beginning.
    if (!inMove) {
        inMove = true;
        Play(moveAnima, true);
    }
    const float step = GetMoveSpeed() * engine::Time::deltaTime();
    engine::Transform& t = transform();
    const engine::Vec3 at = t.position();
    // A flyer zigzags only while more than 1 unit above the hero; lower down it moves like the
    // others.
    if (isFlyZ && at.y > hero.y + 1) {
        t.SetLocalPosition(t.localPosition() + engine::Vec3{0, -step, 0});
        const float x = t.position().x;
        // Past an edge the direction flips and the sideways move is skipped for this frame. The
        // next frame heads back in at twice the downward step.
        if (flyZDir == 1 && x < boundLeft) {
            flyZDir = -1;
        } else if (flyZDir == -1 && x > boundRight) {
            flyZDir = 1;
        } else {
            const float side = flyZDir == 1 ? -1.f : 1.f;
            t.SetLocalPosition(t.localPosition() + engine::Vec3{side * 2 * step, 0, 0});
        }
    } else if (d > kChangeMoveDistance) {
        // Far from the hero it goes straight down, keeping its column.
        t.SetLocalPosition(t.localPosition() + engine::Vec3{0, -step, 0});
    } else {
        const engine::Vec3 toward = hero - at;
        // Standing on the hero gives no direction, so it stays put instead of dividing by a length
        // near 0.
        const engine::Vec3 dir = toward.Length() <= 0.00001f ? engine::Vec3{} : toward.Normalized();
        t.SetLocalPosition(t.localPosition() + dir * step);
    }
}

float Enemy::GetMoveSpeed() const {
    const BattleExpManager* exp = BattleExpManager::Existing();
    // Without a battle experience manager there is no common slow.
    const float slow = exp ? exp->GetCommonBuff("迟缓") : 0.f;
    // The factors multiply: an ice factor of 0.7 and a common slow of 0.2 leave 0.56 of the speed.
    // A common slow of 1 or more still leaves a hundredth.
    return baseMoveSpeed * BattleManager::distanceLocalRate * iceDebuffValue *
           liedichuiDebuffValue * std::max(1 - slow, 0.01f) *
           DungeonManager::Instance()->GetEnemyMoveSpeedBuff() * mabiDebuffValue *
           jianzhenDebuffValue * zuijiuSpeedDebuffValue;
}

float Enemy::GetAtkSpeed() const {
    // This is a factor, not attacks per second: atkSpeed enters only in the gap between attacks.
    // The role's ice slow counts here but not in walking, while the jianzhen and common slows
    // affect walking only.
    return DungeonManager::Instance()->GetEnemyAtkSpeedBuff() * iceDebuffValue *
           liedichuiDebuffValue * mabiDebuffValue * iceRoleDebuffValue * zuijiuSpeedDebuffValue;
}

float Enemy::GetAttackDistance() const {
    // Converted to world units, since CheckEnemy compares it with a world distance.
    return atkDistance / BattleManager::distanceWorldRate;
}

float Enemy::GetAttack() const {
    return baseAttack * haloAtkBuff * DungeonManager::Instance()->GetEnemyAtkBuff();
}

}  // namespace game
