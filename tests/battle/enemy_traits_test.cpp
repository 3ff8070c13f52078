// The monster traits: the charge, the rock shield, the halos, rage, the combo, the
// shield breaker, the burn on the hero, healing and the split at death.
#include "battle/player.h"
#include "enemy_scene.h"

namespace battletest {
namespace {

using game::Enemy;
using game::EnemyInit;

constexpr int kBoar = 0, kBigRock = 6, kSmallRock = 16, kGeneric = 38;

struct EnemyTraits : EnemySceneTest {
    game::Player* hero = nullptr;

    void SetUp() override {
        EnemySceneTest::SetUp();
        hero = battle->playerTrans->GetComponent<game::Player>();
        // The fight: the preparation panel away, so the hero's burns tick.
        battle->curBattleTrans->Find("ReadyGo")->SetActive(false);
        // No piece in the bag: nothing stands between a blow and the hero.
        for (GameObject* piece : battle->equipBag->children()) engine::DestroyImmediate(piece);
        hero->baseHealth = hero->curHealth = 1000;
        hero->curShield = 0;
    }

    // A monster standing at an offset from the hero with one trait.
    Enemy* With(const std::string& trait, std::vector<float> params, Vec3 offset = {0, 3, 0},
                EnemyInit init = {}, int index = kBoar) {
        init.spList = {trait};
        init.spParamList = {std::move(params)};
        return Spawn(index, Hero() + offset, init);
    }
    static int Blows() { return Plays("小怪近战普攻"); }
};

TEST_F(EnemyTraits, TheRockShieldTakesTheWholePartOfItsShareOfHealth) {
    EnemyInit init;
    init.baseHealth = 10;
    Enemy* e = With("岩盾", {0.25f}, {0, 3, 0}, init, kBigRock);
    EXPECT_FLOAT_EQ(e->curShield, 2);  // 2.5 truncated
    ASSERT_TRUE(e->shieldPsGo);
    EXPECT_EQ(e->shieldPsGo->parent(), e->gameObject()->Find("anima/shieldPos"));
    Hit(e, {2});
    EXPECT_FLOAT_EQ(e->curHealth, 10);
    EXPECT_FALSE(e->shieldPsGo);
}

TEST_F(EnemyTraits, RageRisesAfterTheFirstWaitAndAGapThenEveryGapWithoutEnd) {
    Enemy* e = With("暴躁", {5, 2, 0.1f});
    const struct {
        double at;
        float rage;
    } steps[] = {{6.9, 0}, {7.1, 0.1f}, {8.9, 0.1f}, {9.1, 0.2f}, {11.1, 0.3f}, {21.1, 0.8f}};
    double now = 0;
    for (const auto& s : steps) {
        Seconds(s.at - now);
        now = s.at;
        EXPECT_NEAR(e->baozaoValue, s.rage, 1e-5) << s.at;
    }
}

TEST_F(EnemyTraits, AnAngerHaloBuffsItsMonsterAndItsNeighboursAndTheLastRefreshWins) {
    EnemyInit plain;
    plain.baseAttack = 10;
    Enemy* near = Spawn(kBoar, Hero() + Vec3{0, 4, 0}, plain);
    Enemy* weak = With("愤怒光环", {4, 0.2f}, {1, 4, 0});
    EXPECT_FLOAT_EQ(weak->haloAtkBuff, 1.2f);  // its own monster too
    EXPECT_FLOAT_EQ(near->haloAtkBuff, 1.2f);
    EXPECT_FLOAT_EQ(near->GetAttack(), 12);
    ASSERT_TRUE(near->atkBuffPs);
    Seconds(0.5);
    With("愤怒光环", {4, 0.5f}, {-1, 4, 0});
    EXPECT_FLOAT_EQ(near->haloAtkBuff, 1.5f);
    // The weak halo refreshes at 1, 2, 3 s, the strong one at 1.5, 2.5 s.
    Seconds(0.55);
    EXPECT_FLOAT_EQ(near->haloAtkBuff, 1.2f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(near->haloAtkBuff, 1.5f);
    // Far from both after the refresh at 2 s: the buff ends 1.1 s after it.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(near->haloAtkBuff, 1.2f);
    near->transform().SetPosition(Hero() + Vec3{0, 20, 0});
    Seconds(0.95);  // 3 s
    EXPECT_FLOAT_EQ(near->haloAtkBuff, 1.2f);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(near->haloAtkBuff, 1);
    EXPECT_FALSE(near->atkBuffPs);
}

TEST_F(EnemyTraits, AShieldHaloCutsTheDamageItsMonstersTakeAndNoneAtZeroOrLess) {
    const struct { float reduction, taken; } cases[] = {{0.4f, 6}, {0, 10}, {-0.5f, 10}};
    for (const auto& c : cases) {
        Enemy* e = With("减伤光环", {4, c.reduction});
        Hit(e, {10});
        EXPECT_FLOAT_EQ(100 - e->curHealth, c.taken) << c.reduction;
        ASSERT_TRUE(e->gameObject()->Find("ps8/chuxian")->activeSelf());
        Seconds(0.55);
        EXPECT_FALSE(e->gameObject()->Find("ps8/chuxian")->activeSelf());
        EXPECT_TRUE(e->gameObject()->Find("ps8/idle")->activeSelf());
        Hit(e, {1e6f});
    }
}

TEST_F(EnemyTraits, AChargeRunsDownFasterThenWalksAndOneOfNoTimeWaitsTwice) {
    EnemyInit init;
    init.baseMoveSpeed = 0.5f;
    Enemy* charger = With("冲锋", {1.5f, 2}, {1, 6, 0}, init);
    Enemy* idle = With("冲锋", {1, 0}, {-1, 6, 0}, init);
    const Vec3 from = charger->transform().localPosition();
    const Vec3 idleFrom = idle->transform().localPosition();
    Seconds(0.6);
    EXPECT_EQ(charger->transform().localPosition(), from);
    Seconds(0.1);
    EXPECT_FLOAT_EQ(charger->animation->timeScale, 2.5f);
    // Neither freeze nor stun holds it.
    charger->AddFreezeDebuff(1, 5);
    ASSERT_TRUE(charger->inFreeze);
    // After its 0.63 s the idle one's walk waits its own 0.63 s.
    Seconds(0.5);  // 1.2 s
    EXPECT_EQ(idle->transform().localPosition(), idleFrom);
    Seconds(0.15);
    EXPECT_LT(idle->transform().localPosition().y, idleFrom.y);
    EXPECT_TRUE(idle->IsRunning(idle->checkCorou));
    Seconds(0.35);  // 1.7 s
    const float oneSecond = charger->GetMoveSpeed() * 2.5f;
    EXPECT_NEAR(from.y - charger->transform().localPosition().y, oneSecond * 1.07f,
                oneSecond * 0.04f);
    // The charger's walk takes over at 2.63 s, frozen still.
    Seconds(1.1);  // 2.8 s
    EXPECT_FLOAT_EQ(charger->animation->timeScale, 1);
    EXPECT_TRUE(charger->IsRunning(charger->checkCorou));
}

TEST_F(EnemyTraits, AttackTraitsTable) {
    struct Case {
        const char* name;
        std::string trait;
        std::vector<float> params;
        float shield;  // the hero's
        int blows;     // within the first attack
        float lost;    // health and shield the hero lost after 0.7 s more
    };
    const Case cases[] = {
        {"combo of two", "连击", {1, 2}, 0, 3, 30},
        {"combo that misses its draw", "连击", {0, 2}, 0, 1, 10},
        {"shield breaker on a shield", "破盾", {0.5f}, 100, 1, 15},
        {"shield breaker without one", "破盾", {0.5f}, 0, 1, 10},
        {"burn after the blow", "灼伤", {3, 1, 0.3f}, 0, 1, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero->curHealth = 1000;
        hero->curShield = c.shield;
        EnemyInit init;
        init.atkDistance = 10;
        init.baseAttack = 10;
        const int before = Blows();
        Enemy* e = With(c.trait, c.params, {0, 1, 0}, init);
        Seconds(0.63 + 0.4 + 0.45);  // the hit 0.4 s into the attack, then 0.2 s apart
        EXPECT_EQ(Blows() - before, c.blows);
        Seconds(0.3);
        EXPECT_NEAR(1000 + c.shield - hero->curHealth - hero->curShield, c.lost, 1e-3);
        Hit(e, {1e6f});
        Seconds(2);  // the burn runs out
    }
}

TEST_F(EnemyTraits, TheBoxingSnowmansPunchesNeverBurn) {
    EnemyInit init;
    init.enemyName = "拳击雪人";
    init.atkDistance = 10;
    init.baseAttack = 9;
    With("灼伤", {3, 1, 1}, {0, 1, 0}, init, kGeneric);
    Seconds(0.63 + 0.4 + 0.8 + 0.7);
    EXPECT_FLOAT_EQ(hero->curHealth, 991);
}

TEST_F(EnemyTraits, HealingMendsTheMostWoundedEveryGapByItsOwnHealth) {
    // The generic skeleton's attack takes 0.4 s to its hit of 1 s.
    EnemyInit init;
    init.baseHealth = 200;
    Enemy* healer = With("治愈", {3, 1, 0.1f}, {0, 6, 0}, init, kGeneric);
    Enemy* hurt = Spawn(kBoar, Hero() + Vec3{1, 6, 0});
    hurt->curHealth = 50;
    healer->Sp_Zhiyu();  // started at birth: a second start does nothing
    const double heal = 3 - healer->attackTime + healer->attackDelay;
    Seconds(heal - 0.05);
    EXPECT_FLOAT_EQ(hurt->curHealth, 50);
    Seconds(0.1);
    EXPECT_FLOAT_EQ(hurt->curHealth, 70);
    Seconds(3);
    EXPECT_FLOAT_EQ(hurt->curHealth, 90);
}

TEST_F(EnemyTraits, TheBigRockSplitsIntoTwoSmallRocksOfItsLevelAndTheWaveWaitsForThem) {
    waves->totalEnemyCount = 1;
    waves->killEnemyCount = 0;
    waves->checkCd = true;
    Enemy* big = waves->SpawnEnemy(kBigRock, 3, Hero() + Vec3{0, 5, 0}, false);
    ASSERT_EQ(big->enemyName, "大石怪");
    const Vec3 died = big->transform().position();
    Hit(big, {1e6f});
    EXPECT_EQ(waves->totalEnemyCount, 3);
    EXPECT_EQ(waves->killEnemyCount, 1);
    Seconds(0.3);
    std::vector<Enemy*> children = battle->GetFieldEnemies();
    ASSERT_EQ(children.size(), 2u);
    for (Enemy* child : children) {
        EXPECT_EQ(child->enemyIndex, kSmallRock);
        EXPECT_FLOAT_EQ(child->enemyLevel, 3);
        EXPECT_FLOAT_EQ(child->baseHealth, waves->GetEnemyHealth(kSmallRock, 3));
        const Vec3 off = child->transform().position() - died;
        EXPECT_LE(std::abs(off.x), 0.5f + 1e-4f);
        EXPECT_LE(std::abs(off.y), 0.5f + 1e-4f);
    }
    Hit(children[0], {1e6f});
    EXPECT_TRUE(waves->checkCd);  // still open
    Hit(children[1], {1e6f});
    EXPECT_FALSE(waves->checkCd);  // the wave end has begun
}

TEST_F(EnemyTraits, ADyingMonsterLeavesItsLavaAtItsCurrentAttack) {
    EnemyInit init;
    init.baseAttack = 10;
    Enemy* e = With("死亡岩浆", {1.5f, 0.5f, 3}, {0, 0.3f, 0}, init);
    e->haloAtkBuff = 2;
    Hit(e, {1e6f});
    Seconds(0.55);
    EXPECT_FLOAT_EQ(hero->curHealth, 990);  // 0.5 x 20
}

}  // namespace
}  // namespace battletest
