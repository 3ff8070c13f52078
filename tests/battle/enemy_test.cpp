// A monster: the one damage intake, its death, the daily challenge's first aid, and
// the walk and attack cycle against the hero.
#include <cmath>

#include "bag/battle_exp_manager.h"
#include "economy/dungeon_manager.h"
#include "enemy_scene.h"

namespace battletest {
namespace {

using game::Enemy;
using game::EnemyInit;

struct EnemyIntake : EnemySceneTest {
    Enemy* Target(float health, float shield, int type = 0) {
        EnemyInit init;
        init.baseHealth = 100;
        init.type = type;
        Enemy* e = Spawn(0, Hero() + Vec3{0, 3, 0}, init);
        e->curHealth = health;
        e->curShield = shield;
        return e;
    }
    float Credited(const std::string& name) const {
        auto it = battle->battle_dmgStateDic->find(name);
        return it == battle->battle_dmgStateDic->end() ? -1.f : it->second;
    }
};

TEST_F(EnemyIntake, ShieldFirstThenHealthAndTheStatisticsGetWhatTheMonsterHad) {
    struct Case {
        float health, shield, hit;
        float healthAfter, shieldAfter, credited;
        bool dies;
    };
    const Case cases[] = {
        {50, 10, 10, 50, 0, 10, false},  // a hit equal to the shield takes no health
        {50, 10, 25, 35, 0, 25, false},  // the overflow goes to health
        {30, 10, 100, 0, 0, 40, true},   // spent shield plus the health it had
        {20, 0, 20, 0, 0, 20, true},     // exactly 0 kills
        {40, 0, 0, 40, 0, 0, false},     // a hit of 0 on a live monster
    };
    for (const Case& c : cases) {
        Enemy* e = Target(c.health, c.shield);
        battle->battle_dmgStateDic.Reset({});
        const int kills = waves->killEnemyCount;
        const AfterHit after = Hit(e, {c.hit});
        SCOPED_TRACE(c.hit);
        EXPECT_FLOAT_EQ(after.health, c.healthAfter);
        EXPECT_FLOAT_EQ(after.shield, c.shieldAfter);
        EXPECT_FLOAT_EQ(Credited("长剑"), c.credited);
        EXPECT_EQ(after.dead, c.dies);
        EXPECT_EQ(waves->killEnemyCount, kills + (c.dies ? 1 : 0));
    }
}

TEST_F(EnemyIntake, TheBossKillerScalesHitsOnBossesOnly) {
    game::BattleExpManager::Existing()->AddCommonBuff("Boss杀手", 0.5f);
    Enemy* boss = Target(100, 0, 1);
    Enemy* small = Target(100, 0, 0);
    boss->OnAttack(nullptr, "长剑", 10, false, 0, false);
    small->OnAttack(nullptr, "长剑", 10, false, 0, false);
    EXPECT_FLOAT_EQ(boss->curHealth, 85);
    EXPECT_FLOAT_EQ(small->curHealth, 90);
}

TEST_F(EnemyIntake, ADeadMonsterIgnoresEveryHit) {
    Enemy* e = Target(10, 0);
    const int kills = waves->killEnemyCount;
    const AfterHit after = Hit(e, {10, 10, 10});  // the later two in the same frame
    EXPECT_TRUE(after.dead);
    EXPECT_FLOAT_EQ(Credited("长剑"), 10);
    EXPECT_EQ(waves->killEnemyCount, kills + 1);
    EXPECT_EQ(battle->enemyParent->childCount(), 0u);
}

TEST_F(EnemyIntake, TheDailyFirstAidHealsOnceAndNeverOnTheKillingHit) {
    game::DungeonManager* dc = game::DungeonManager::Instance();
    battle->inDcBattle = true;
    dc->dcDownBuffIndexList = {13};
    dc->dcDownBuffValueList = {{0.5f, 0.3f}};
    dc->tempDebuffIndex = 0;
    Enemy* e = Target(100, 0);
    EXPECT_FLOAT_EQ(Hit(e, {40}).health, 60);  // 60 %: above the threshold
    EXPECT_FLOAT_EQ(Hit(e, {20}).health, 70);  // 40 %: healed by 30 % of 100
    EXPECT_FLOAT_EQ(Hit(e, {40}).health, 30);  // once per monster

    const AfterHit killed = Hit(Target(100, 0), {100});
    EXPECT_TRUE(killed.dead);
    EXPECT_FLOAT_EQ(killed.health, 0);
    EXPECT_EQ(killed.firstAid, 0);
}

TEST_F(EnemyIntake, ABossShowsItsWarningAndItsBarAfterAHit) {
    const int warnings = Plays("Boss来袭");
    Enemy* boss = Target(100, 0, 2);
    EXPECT_EQ(Plays("Boss来袭"), warnings + 1);
    ASSERT_TRUE(boss->healthBar);
    EXPECT_FALSE(boss->healthBar->activeSelf());
    boss->OnAttack(nullptr, "长剑", 50, false, 0, false);
    EXPECT_TRUE(boss->healthBar->activeSelf());
    Seconds(0.3);
    EXPECT_NEAR(boss->healthBar->Find("fill")->transform().localScale().x, 0.5f, 1e-4);
    Seconds(2);
    EXPECT_FALSE(boss->healthBar->activeSelf());
    EXPECT_FALSE(Target(100, 0, 0)->healthBar);
}

struct EnemyCycle : EnemySceneTest {
    // A monster that stands still at an offset from the hero, with the reach given.
    Enemy* Standing(int index, Vec3 offset, float reach) {
        EnemyInit init;
        init.atkDistance = reach;
        init.baseMoveSpeed = 0;
        init.baseAttack = 5;
        return Spawn(index, Hero() + offset, init);
    }
    static int Blows() { return Plays("小怪近战普攻"); }
    // The time since the start at which the next blow lands, frame by frame.
    static constexpr double kFrames = 3.5 / 60;
    int seenBlows = 0, frame = 0;
    double NextBlowAt() {
        while (Blows() == seenBlows && frame < 600) {
            Frames(1);
            ++frame;
        }
        seenBlows = Blows();
        return frame / 60.0;
    }
};

TEST_F(EnemyCycle, AttacksOnlyWhenItsReachIsStrictlyGreaterThanTheDistance) {
    Enemy* atReach = Standing(0, {0, 2, 0}, 0);
    const float d = Vec3::Distance(Hero(), atReach->transform().position());
    atReach->atkDistance = TableDistanceOf(d);
    ASSERT_EQ(atReach->GetAttackDistance(), d);
    Seconds(2);
    EXPECT_EQ(Blows(), 0);
    EXPECT_TRUE(atReach->inMove);
    atReach->atkDistance = std::nextafter(atReach->atkDistance, 1e9f);
    Seconds(1);
    EXPECT_EQ(Blows(), 1);
}

TEST_F(EnemyCycle, WalksStraightDownFarAwayAndAtTheHeroWithinFourUnits) {
    EnemyInit init;
    init.baseMoveSpeed = 0.5f;
    Enemy* far = Spawn(0, Hero() + Vec3{4.1f, 0, 0}, init);
    Enemy* near = Spawn(0, Hero() + Vec3{3.9f, 0, 0}, init);
    const Vec3 farStart = far->transform().position(), nearStart = near->transform().position();
    Seconds(0.63 + 0.5);
    const Vec3 farMoved = far->transform().position() - farStart;
    const Vec3 nearMoved = near->transform().position() - nearStart;
    EXPECT_LT(farMoved.y, -0.01f);
    EXPECT_NEAR(farMoved.x, 0, 1e-5);
    EXPECT_LT(nearMoved.x, -0.01f);
    EXPECT_NEAR(nearMoved.y, 0, 1e-3);
}

TEST_F(EnemyCycle, TheBoarHitsAtItsDelayAndDecidesAgainAfterItsWholeCycle) {
    // Index 0: after the appear wait the blow lands 0.4 s into the attack; the next
    // decision comes after the rest of the animation (0.33 s) and a pause of 1 /
    // atkSpeed. Each wait ends on a frame, so the times are good to a few frames.
    Standing(0, {0, 1, 0}, 10);
    const double first = NextBlowAt(), second = NextBlowAt();
    EXPECT_NEAR(first, 0.63 + 0.4, kFrames);
    EXPECT_NEAR(second - first, 1.73, kFrames);
}

TEST_F(EnemyCycle, AnAttackDelayLongerThanTheAnimationWaitsOneFrame) {
    // Index 20: the hit comes 0.43 s in, after the 0.2 s animation; the wait for the
    // rest is negative and ends on the next frame, so a cycle lasts 0.43 s + 1 s.
    Standing(20, {0, 1, 0}, 10);
    const double first = NextBlowAt(), second = NextBlowAt();
    EXPECT_NEAR(first, 0.63 + 0.43, kFrames);
    EXPECT_NEAR(second - first, 1.43, kFrames);
}

TEST_F(EnemyCycle, NoAttackPaceStillEndsEachWait) {
    Enemy* e = Standing(0, {0, 1, 0}, 10);
    e->iceDebuffValue = 0;  // a pace of 0 counts as 0.01
    EXPECT_EQ(e->GetAtkSpeed(), 0);
    Seconds(0.63 + 0.4 / 0.01 + 0.1);
    EXPECT_EQ(Blows(), 1);
}

}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

TEST_F(EnemyCycle, ABulletFliesToTheHeroAtThreeUnitsASecondAndOutlivesItsMonster) {
    // Index 1 throws bullet 0; its monster dies while the bullet is in flight.
    game::EnemyInit init;
    init.atkType = 1;
    init.atkDistance = 10;
    init.baseAttack = 5;
    Enemy* thrower = Spawn(1, Hero() + Vec3{0, 3, 0}, init);
    Seconds(0.63 + 0.2 + 0.05);  // the appear wait, then the hit 0.2 s into the attack
    ASSERT_EQ(Plays("小怪远程普攻"), 1);
    ASSERT_EQ(battle->bulletParent->childCount(), 1u);
    engine::Ref<GameObject> bullet(battle->bulletParent->child(0));
    const float start = Vec3::Distance(bullet->transform().position(), Hero());
    const float flight = start / 3;
    Hit(thrower, {1e6f});
    Seconds(flight * 0.5);
    ASSERT_TRUE(bullet);
    EXPECT_NEAR(Vec3::Distance(bullet->transform().position(), Hero()), start * 0.5f, 0.1f);
    Seconds(flight * 0.5 + 0.05);
    EXPECT_FALSE(bullet);  // arrived and gone
}

TEST_F(EnemyCycle, AZigzagMonsterTurnsAtAnEdgeAndMovesOnlyDownInThatFrame) {
    game::EnemyInit init;
    init.baseMoveSpeed = 0.5f;
    Enemy* bat = Spawn(22, Hero() + Vec3{0, 6, 0}, init);
    bat->isFlyZ = true;
    bat->boundLeft = bat->transform().position().x + 0.001f;  // already past the left edge
    const Vec3 before = bat->transform().position();
    for (int f = 0; f < 60 && bat->transform().position().y == before.y; ++f) Frames(1);
    const Vec3 moved = bat->transform().position() - before;  // its first step
    EXPECT_EQ(bat->flyZDir, -1);
    EXPECT_NEAR(moved.x, 0, 1e-6);
    EXPECT_LT(moved.y, 0);
    Frames(1);  // then sideways towards the right edge, twice as fast as down
    const Vec3 next = bat->transform().position() - before - moved;
    EXPECT_NEAR(next.x, -2 * next.y, 1e-4);
    EXPECT_GT(next.x, 0);
}

}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

TEST_F(EnemyIntake, AHitFlashesWhiteOnceAtATime) {
    Enemy* e = Target(100, 0);
    Hit(e, {1});
    ASSERT_TRUE(e->inWhite);
    Seconds(0.1);
    EXPECT_NEAR(e->animation->material.GetFloat("_FillPhase"), 0.7f, 0.05f);
    Hit(e, {1});  // a flash already running is not restarted
    Seconds(0.2);
    EXPECT_FLOAT_EQ(e->animation->material.GetFloat("_FillPhase"), 0);
    EXPECT_FALSE(e->inWhite);
}

}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

TEST_F(EnemyCycle, TheBoxingSnowmanPunchesThreeTimes) {
    const int index = 38;  // the generic skeleton of "拳击雪人"
    game::EnemyInit init;
    init.enemyName = "拳击雪人";
    init.atkDistance = 10;
    init.baseMoveSpeed = 0;
    init.baseAttack = 9;
    Spawn(index, Hero() + Vec3{0, 1, 0}, init);
    const double first = NextBlowAt(), second = NextBlowAt(), third = NextBlowAt();
    EXPECT_NEAR(first, 0.63 + 0.4, kFrames);
    EXPECT_NEAR(second - first, 0.4, kFrames);
    EXPECT_NEAR(third - second, 0.4, kFrames);
}

TEST_F(EnemyCycle, ADrunkMonsterWhoseDrawsAllMissNeverLandsABlow) {
    Enemy* drunk = Standing(0, {0, 1, 0}, 10);
    drunk->zuijiuMissDebuffValue = 1;
    Seconds(0.63 + 1.73 + 0.5);
    EXPECT_EQ(Plays("闪避"), 2);
    EXPECT_EQ(Blows(), 0);
}

}  // namespace
}  // namespace battletest
