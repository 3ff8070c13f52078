// The skill area objects, started by their Init as their creators start them: the
// lava pool, the blizzard and the crossbow fire, the frost aura, the sword array, the
// vibranium shield and the burn ball.
#include <cmath>

#include "battle/battle_effects.h"
#include "battle/bing_shuang_guang_huan.h"
#include "battle/jianzhen.h"
#include "battle/player.h"
#include "battle/tick_areas.h"
#include "battle/yanjiang.h"
#include "battle/zhenjindun.h"
#include "battle/zhuoshao_ball.h"
#include "enemy_scene.h"
#include "progression/equip_manager.h"

namespace battletest {
namespace {

using game::Enemy;

// Starts skill area objects directly from their templates and follows the damage, slowing and
// burning they cause until they are gone. Make copies a template under the bullet layer and places
// it; the test then calls the component's own Init, which begins the effect. Positions are
// relative to the hero, who is set to 1000 health with no shield and an empty bag. A Ref to each
// timed object tells afterwards whether it has ended itself, and Credited gives the damage booked
// under a weapon's or role's name.
struct SkillAreas : EnemySceneTest {
    game::Player* hero = nullptr;

    void SetUp() override {
        EnemySceneTest::SetUp();
        hero = battle->playerTrans->GetComponent<game::Player>();
        for (GameObject* piece : battle->equipBag->children()) engine::DestroyImmediate(piece);
        hero->baseHealth = hero->curHealth = 1000;
        hero->curShield = 0;
    }
    // A copy of the template under the bullet layer at a world point, with its T.
    template <class T>
    T* Make(GameObject* tmpl, Vec3 at) {
        GameObject* o = engine::Instantiate(tmpl, battle->bulletParent.get());
        // A copy takes over the template's active flag, so it is switched on here in case the
        // template is kept hidden.
        o->SetActive(true);
        o->transform().SetPosition(at);
        return o->GetComponent<T>();
    }
    template <class T>
    T* MakePs(int index, Vec3 at) {
        return Make<T>(battle->BattlePs(index), at);
    }
};

TEST_F(SkillAreas, TheLavaPoolBurnsTheHeroAtItsRadiusOnceASecondFromHalfASecond) {
    const Vec3 at = Hero() + Vec3{0.5f, 0, 0};
    const float d = Vec3::Distance(Hero(), at);
    for (bool inside : {true, false}) {
        SCOPED_TRACE(inside);
        hero->curHealth = 1000;
        // The radius that just reaches the hero. The second pass takes the next smaller float, so
        // the hero is on the edge in one pass and barely outside in the other, which pins the edge
        // as inclusive.
        const float r = TableDistanceOf(d);
        auto* lava = Make<game::Yanjiang>(game::EffectTemplate(waves->psArr, 6), at);
        engine::Ref<GameObject> pool(lava->gameObject());
        lava->Init(inside ? r : std::nextafter(r, 0.f), 10, 2.5f, 1);
        // Burns of 10 land at 0.5, 1.5 and 2.5 s, and the checks sit 0.05 s to either side of
        // them. The times count from Init.
        const struct {
            double at;
            float lost;
        } steps[] = {{0.45, 0}, {0.55, 10}, {1.55, 20}, {2.45, 20}, {2.55, 30}, {3.45, 30}};
        double now = 0;
        for (const auto& s : steps) {
            // Seconds takes a length of time, not a point in time, so the wait is the gap since
            // the previous step.
            Seconds(s.at - now);
            now = s.at;
            EXPECT_FLOAT_EQ(1000 - hero->curHealth, inside ? s.lost : 0) << s.at;
        }
        EXPECT_TRUE(pool);
        Seconds(0.15);
        EXPECT_FALSE(pool);
    }
}

TEST_F(SkillAreas, TickingAreasHurtAtOnceAndEachGapUntilTheirHoldRunsOut) {
    struct Case {
        const char* name;
        float holdTime;
        std::vector<float> healthAt;  // at 0, 1, 2 s
        float credited;
    };
    // A tick lands at 0 s and then each second while the hold lasts. The blizzard grows by 5 a
    // tick, so 10 + 15 + 20 = 45 over 3 s; the crossbow fire stays at 10 and ticks twice in 2 s. A
    // hold of 0 gives no tick, not even the first.
    const Case cases[] = {
        {"寒冰杖", 3, {990, 975, 955}, 45},  // 10, 15, 20
        {"十字弩", 2, {990, 980, 980}, 20},
        {"十字弩", 0, {1000, 1000, 1000}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.holdTime));
        // The crossbow appears in two cases, and its credit of 20 from one would spoil the 0
        // expected in the next.
        battle->battle_dmgStateDic.Reset({});
        const Vec3 at = Hero() + Vec3{0, 3, 0};
        Enemy* e = Monster(at + Vec3{0.3f, 0, 0});
        engine::Ref<GameObject> area;
        if (std::string(c.name) == "寒冰杖") {
            auto* blizzard = MakePs<game::Baofengxue>(19, at);
            area = blizzard->gameObject();
            blizzard->Init(1, 10, c.holdTime, 1, 0.5f, 0.3f, 5);
            EXPECT_FLOAT_EQ(e->iceDebuffValue, 0.7f);
        } else {
            auto* fire = MakePs<game::ShizinuFire>(38, at);
            area = fire->gameObject();
            fire->Init(1, 10, c.holdTime, 1);
        }
        // No frame has run yet: the first tick falls inside Init.
        EXPECT_FLOAT_EQ(e->curHealth, c.healthAt[0]);
        Seconds(1.05);
        EXPECT_FLOAT_EQ(e->curHealth, c.healthAt[1]);
        Seconds(1);
        EXPECT_FLOAT_EQ(e->curHealth, c.healthAt[2]);
        Seconds(1);
        EXPECT_FALSE(area);
        EXPECT_FLOAT_EQ(Credited(c.name), c.credited);
        // Kills the monster, since the next case puts its area on the same spot.
        Hit(e, {1e6f});
    }
}

TEST_F(SkillAreas, TheFrostAuraTakesAShareOfTheHealthLeftEachSecond) {
    Enemy* e = Monster(Hero() + Vec3{0.2f, 0.5f, 0}, 100);
    GameObject* tmpl = engine::Find("Canvas/BattleUI/templates/rolePs/bingShuangGuangHuan");
    ASSERT_NE(tmpl, nullptr);
    // A tenth of the health left goes at once and again each second: 100, 90, 81, 72.9. The credit
    // is the sum of the losses, 10 + 9 + 8.1 = 27.1. The slow of 0.2 is stored as the factor 0.8.
    Make<game::BingShuangGuangHuan>(tmpl, Hero())->Init(2, 0.2f, 0.1f);
    EXPECT_FLOAT_EQ(e->curHealth, 90);
    EXPECT_FLOAT_EQ(e->iceRoleDebuffValue, 0.8f);
    Seconds(1.05);
    EXPECT_FLOAT_EQ(e->curHealth, 81);
    Seconds(1);
    EXPECT_NEAR(e->curHealth, 72.9f, 1e-4);
    EXPECT_NEAR(Credited("冰霜骑士"), 27.1f, 1e-4);
}

TEST_F(SkillAreas, TheSwordArrayHitsEachMonsterOnceHoweverOftenItComesBack) {
    const Vec3 at = Hero() + Vec3{0, 3, 0};
    auto* array = MakePs<game::Jianzhen>(44, at);
    engine::Ref<GameObject> shown(array->gameObject());
    array->Init(1, 3, 0.1f, 0.3f, 2);
    // Starts outside the array, 3 above its centre, so the first check shows that nothing is hit
    // at a distance.
    Enemy* e = Monster(at + Vec3{0, 3, 0}, 500);
    Frames(1);
    EXPECT_FLOAT_EQ(e->curHealth, 500);
    // The first visit costs 50 of the 500. The second must leave 450, so the array has to remember
    // whom it has hit even after the monster leaves.
    for (int visit = 0; visit < 2; ++visit) {
        e->transform().SetPosition(at);
        Frames(2);
        EXPECT_FLOAT_EQ(e->curHealth, 450) << visit;
        e->transform().SetPosition(at + Vec3{0, 3, 0});
        Frames(2);
    }
    EXPECT_FLOAT_EQ(e->jianzhenDebuffValue, 0.7f);
    EXPECT_FALSE(shown->Find("2")->activeSelf());
    Seconds(1);
    EXPECT_TRUE(shown->Find("2")->activeSelf());
    EXPECT_FALSE(shown->Find("1")->activeSelf());
    Seconds(2);
    EXPECT_FALSE(shown);
}

TEST_F(SkillAreas, TheShieldHitsAsOftenAsItsCountNeverTheSameMonsterTwiceRunning) {
    for (int32_t count : {1, 3}) {
        SCOPED_TRACE(count);
        battle->battle_dmgStateDic.Reset({});
        const Vec3 from = Hero();
        // Close together, so that the disc finds another monster to bounce to after a hit.
        std::vector<Enemy*> row = {Monster(from + Vec3{0, 1.2f, 0}),
                                   Monster(from + Vec3{0.8f, 1.8f, 0}),
                                   Monster(from + Vec3{-0.8f, 1.8f, 0})};
        auto* shield = MakePs<game::Zhenjindun>(23, from);
        engine::Ref<GameObject> disc(shield->gameObject());
        // Each bounce picks its next monster at random. The row is close: a bounce back to
        // a monster the disc has not yet left makes no new contact, so the picks are
        // fixed here, independent of what drew from the stream before.
        engine::Random::Seed(1);
        shield->Init({0, 1, 0}, 7, count);
        Seconds(3);
        EXPECT_FALSE(disc);
        EXPECT_FLOAT_EQ(Credited("圆盾"), 7.f * static_cast<float>(count));
        EXPECT_FLOAT_EQ(row[0]->curHealth, 993);  // the first in its path
        // Clears the row, as the next count sets up new monsters on the same three spots.
        for (Enemy* e : row) Hit(e, {1e6f});
    }
}

TEST_F(SkillAreas, ABurnBallPassesItsOwnAndMarkedMonstersAndBurnsTheNextOnes) {
    const Vec3 from = Hero() + Vec3{0, 1, 0};
    Enemy* crit = Monster(from);
    Enemy* marked = Monster(from + Vec3{0, 0.8f, 0});
    // Carries the mark but no burn count, so a count still at 0 at the end shows that the ball
    // passed it by.
    marked->AddZhuoshaoDebuff_huozhijian(10);
    Enemy* gone = Monster(from + Vec3{0.01f, 1.6f, 0});
    Enemy* first = Monster(from + Vec3{0, 2.4f, 0});
    // On the same spot as first, so a single touch reaches both and both must burn.
    Enemy* twin = Monster(from + Vec3{0, 2.4f, 0});
    auto* ball = MakePs<game::ZhuoshaoBall>(17, from);
    engine::Ref<GameObject> flying(ball->gameObject());
    // crit is handed over as the ball's own monster. It stands right where the ball starts and
    // still must not be burned.
    ball->Init({0, 1, 0}, 1, 5, 2, crit);
    Hit(gone, {1e6f});  // the one it was thrown at dies first
    Seconds(1);         // the burn and the mark last 2 s
    EXPECT_FALSE(flying);
    EXPECT_EQ(crit->zhuoshaoCount, 0);
    EXPECT_EQ(marked->zhuoshaoCount, 0);
    for (Enemy* e : {first, twin}) {
        EXPECT_EQ(e->zhuoshaoCount, 1);
        EXPECT_TRUE(e->inHuozhijianZhuoshao);
    }
}

TEST_F(SkillAreas, ABallThatTouchesNothingIsGoneAfterFiveSeconds) {
    auto* ball = MakePs<game::ZhuoshaoBall>(17, Hero());
    engine::Ref<GameObject> flying(ball->gameObject());
    // No own monster and nothing in its way, so the ball's lifetime is what ends it, between the
    // checks at 4.9 s and 5.1 s.
    ball->Init({1, 0, 0}, 1, 5, 2, nullptr);
    Seconds(4.9);
    EXPECT_TRUE(flying);
    Seconds(0.2);
    EXPECT_FALSE(flying);
}

}  // namespace
}  // namespace battletest
