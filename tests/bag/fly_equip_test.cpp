// Projectiles against still monsters and the field's walls: budgets, pierce power,
// the return, free bounces with the hit cool-down, splash, wall bounces, the wind
// star's split and the pool they come from.
#include <algorithm>
#include <cmath>

#include "bag/battle_exp_manager.h"
#include "battle/enemy.h"
#include "fight_scene.h"

namespace battletest {
namespace {

using game::Enemy;
using game::FlyEquip;

struct Contacts : FightSceneTest {
    std::vector<Enemy*> hitBy;  // every hit callback, in order
    FlyEquip::Launch Plain(float damage = 10) {
        FlyEquip::Launch l;
        l.damage = damage;
        l.crit = 0;
        l.critDmg = 2;
        l.atkAction = [this](Enemy* e, float) { hitBy.push_back(e); };
        return l;
    }
    static float Lost(Enemy* e, float health = 1e6f) { return health - e->curHealth; }
    // Runs frames until the projectile leaves (at most the seconds).
    static double UntilGone(FlyEquip* fly, double seconds = 6) {
        double t = 0;
        while (fly->gameObject()->activeSelf() && t < seconds) {
            Frames(1);
            t += 1.0 / 60;
        }
        return t;
    }
};

TEST_F(Contacts, BudgetsDecideHowManyMonstersAShotHits) {
    struct Case {
        const char* what;
        int32_t pierce, ricochet;
        std::vector<float> ys;  // monsters straight ahead of the hero
        std::vector<float> lost;
    };
    const Case cases[] = {
        // Two monsters met in the same pass: the second finds the budgets spent.
        {"plain", 1, 1, {2, 2}, {10, 0}},
        {"pierce 3", 3, 1, {1.2f, 2.2f, 3.2f}, {10, 10, 10}},
        {"pierce 3 of four", 3, 1, {1.2f, 2.2f, 3.2f, 4.2f}, {10, 10, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        hitBy.clear();
        std::vector<Enemy*> monsters;
        for (float y : c.ys) monsters.push_back(Still(Hero() + Vec3{0, y, 0}));
        FlyEquip::Launch l = Plain();
        l.chuantouCount = c.pierce;
        l.tansheCount = c.ricochet;
        FlyEquip* fly = Shoot(2, Hero(), {0, 1, 0}, l);
        ASSERT_NE(fly, nullptr);
        UntilGone(fly);
        EXPECT_FALSE(fly->gameObject()->activeSelf());
        float total = 0;
        for (size_t i = 0; i < monsters.size(); ++i) total += Lost(monsters[i]);
        float want = 0;
        for (float v : c.lost) want += v;
        EXPECT_FLOAT_EQ(total, want);
        if (c.ys.size() > 2 || c.ys[0] != c.ys[1]) {
            for (size_t i = 0; i < monsters.size(); ++i)
                EXPECT_FLOAT_EQ(Lost(monsters[i]), c.lost[i]) << i;
        }
    }
}

TEST_F(Contacts, ARicochetJumpsBetweenMonstersAndEndsAtOnceWithNoneInRange) {
    Enemy* a = Still(Hero() + Vec3{-0.8f, 2, 0});
    Enemy* b = Still(Hero() + Vec3{0.8f, 2.5f, 0});
    FlyEquip::Launch l = Plain();
    l.tansheCount = 3;
    FlyEquip* fly = Shoot(3, Hero(), FlyEquip::Unit(a->transform().position() - Hero()), l);
    UntilGone(fly);
    ASSERT_EQ(hitBy.size(), 3u);
    EXPECT_EQ(hitBy[0], a);
    EXPECT_EQ(hitBy[1], b);
    EXPECT_EQ(hitBy[2], a);
    EXPECT_FLOAT_EQ(Lost(a) + Lost(b), 30);

    // Alone on the field, the star hits once and leaves in that frame.
    TearDown();
    SetUp();
    hitBy.clear();
    Enemy* alone = Still(Hero() + Vec3{0, 2, 0});
    fly = Shoot(3, Hero(), {0, 1, 0}, l);
    while (hitBy.empty() && fly->gameObject()->activeSelf()) {
        Frames(1);
        if (!hitBy.empty()) {
            EXPECT_FALSE(fly->gameObject()->activeSelf());
        }
    }
    EXPECT_FLOAT_EQ(Lost(alone), 10);
}

TEST_F(Contacts, PiercePowerHitsEveryMonsterOnItsLineAndEndsAtItsDistance) {
    Enemy* near = Still(Hero() + Vec3{0, 1, 0});
    Enemy* mid = Still(Hero() + Vec3{0, 2, 0});
    Enemy* far = Still(Hero() + Vec3{0, 4, 0});
    FlyEquip::Launch l = Plain();
    l.chuantouPower = true;
    l.flyDistance = 3;
    FlyEquip* fly = Shoot(8, Hero(), {0, 1, 0}, l);
    const Vec3 start = fly->transform().position();
    UntilGone(fly);
    EXPECT_FLOAT_EQ(Lost(near), 10);
    EXPECT_FLOAT_EQ(Lost(mid), 10);
    EXPECT_FLOAT_EQ(Lost(far), 0);
    const float step = fly->flySpeed / 60;
    EXPECT_NEAR((fly->transform().position() - start).Length(), 3, step + 1e-3f);
}

TEST_F(Contacts, AReturningBoomerangComesBackAlongItsLineHittingOnBothWays) {
    Enemy* monster = Still(Hero() + Vec3{0, 1.2f, 0});
    FlyEquip::Launch l = Plain();
    l.chuantouPower = true;
    l.huixuanPower = true;
    l.flyDistance = 2.5f;
    l.moveTime =
        0.1f;  // the way back ignores the time limit; with pierce power so does the way out
    l.moveTime = 5;
    FlyEquip* fly = Shoot(10, Hero(), {0, 1, 0}, l);
    const Vec3 start = fly->transform().position();
    float farthest = 0;
    while (fly->gameObject()->activeSelf()) {
        Frames(1);
        farthest = std::max(farthest, (fly->transform().position() - start).Length());
    }
    EXPECT_NEAR(farthest, 2.5f, fly->flySpeed / 60 + 1e-3f);
    EXPECT_NEAR((fly->transform().position() - start).Length(), 0, fly->flySpeed / 60 + 1e-3f);
    EXPECT_FLOAT_EQ(Lost(monster), 20);
    EXPECT_EQ(hitBy.size(), 2u);
}

TEST_F(Contacts, AFootballBouncesDealsDamageOnceIn004SecondsAndEndsWithItsTime) {
    Enemy* a = Still(Hero() + Vec3{0, 2, 0});
    Enemy* b = Still(Hero() + Vec3{0, 2, 0});
    FlyEquip::Launch l = Plain();
    l.bounceAllCount = 999;
    l.moveTime = 1;
    FlyEquip* fly = Shoot(17, Hero(), {0, 1, 0}, l);
    ASSERT_TRUE(fly->dmgHasCd);
    while (hitBy.empty()) Frames(1);
    // Both touched in one pass: both hear the callback, one takes the damage.
    EXPECT_EQ(hitBy.size(), 2u);
    EXPECT_FLOAT_EQ(Lost(a) + Lost(b), 10);
    EXPECT_TRUE(fly->dmgInCd);
    EXPECT_EQ(fly->bounceAllCount, 997);  // each touch a free bounce
    Seconds(0.05);
    EXPECT_FALSE(fly->dmgInCd);
    EXPECT_LT(fly->bounceAllCount, 999);
    const double gone = UntilGone(fly);
    EXPECT_NEAR(fly->moveTime, 1, 1.0 / 60 + 1e-4);
    EXPECT_LT(gone, 1.0);
}

TEST_F(Contacts, ASplashHitsWhoIsWithinItsRadiusOfTheContactPoint) {
    Enemy* touched = Still(Hero() + Vec3{0, 2, 0});
    FlyEquip* probe = Shoot(2, Hero(), {0, 1, 0}, Plain());
    const float half = probe->gameObject()->GetComponent<engine::BoxCollider>()->bounds().extents.y;
    probe->Remove();
    // The contact point lies rA + half below the touched monster's centre; a monster
    // there that nothing touches (its collider off) is inside a radius the touched
    // monster is outside of.
    const float reach = Radius(touched) + half;
    Enemy* beside = Still(Hero() + Vec3{0, 2 - reach, 0});
    beside->gameObject()->GetComponent<engine::SphereCollider>()->SetEnabled(false);
    Enemy* away = Still(Hero() + Vec3{1.5f, 0.5f, 0});
    away->gameObject()->GetComponent<engine::SphereCollider>()->SetEnabled(false);
    FlyEquip::Launch l = Plain();
    l.flySpeedAdd = 0.1f;  // a short step, so the contact point is near its ideal
    l.atkRandom = 0.8f * reach * game::BattleManager::distanceWorldRate;
    FlyEquip* fly = Shoot(2, Hero(), {0, 1, 0}, l);
    UntilGone(fly);
    EXPECT_FLOAT_EQ(Lost(touched), 0);
    EXPECT_FLOAT_EQ(Lost(beside), 10);
    EXPECT_FLOAT_EQ(Lost(away), 0);
    EXPECT_EQ(hitBy, (std::vector<Enemy*>{beside}));
}

TEST_F(Contacts, AWallTurnsAShotWithABounceLeftAndNotOneWithout) {
    for (int32_t bounces : {1, 0}) {
        SCOPED_TRACE(bounces);
        FlyEquip::Launch l = Plain();
        l.bounceCount = bounces;
        FlyEquip* fly = Shoot(2, Hero(), {-1, 0, 0}, l);
        const float startX = fly->transform().position().x;
        float leftmost = startX;
        for (int i = 0; i < 40; ++i) {
            Frames(1);
            leftmost = std::min(leftmost, fly->transform().position().x);
        }
        GameObject* wall = battle->curBattleTrans->Find("Battle/walls/left");
        ASSERT_NE(wall, nullptr);
        if (bounces == 1) {
            EXPECT_NEAR(fly->initDir.x, 1, 1e-5f);
            EXPECT_EQ(fly->bounceCount, 0);
            EXPECT_GT(fly->transform().position().x, leftmost);
        } else {
            EXPECT_NEAR(fly->initDir.x, -1, 1e-5f);
            EXPECT_LT(fly->transform().position().x, wall->transform().position().x);
        }
        fly->Remove();
    }
}

TEST_F(Contacts, AWindStarSplitSendsCopiesOneAfterAnotherThatSpareTheMonsterHit) {
    // A level-5 star with "风之忍者镖" [2 copies, 0.3 damage cut].
    std::vector<game::BattleEquipCell*> cells = Fight({"3_5_11-16"});
    ASSERT_EQ(cells.size(), 1u);
    game::BattleEquipCell* star = cells[0];
    star->Stop();
    game::BattleExpManager::Existing()->GetEquipSpByName("风之忍者镖");
    ASSERT_EQ(star->Sp_FengBiaoFenlie(), (std::vector<float>{2, 0.3f}));
    Enemy* first = Still(Hero() + Vec3{0, 1.5f, 0});
    Enemy* other = Still(Hero() + Vec3{1.2f, 3, 0});
    FlyEquip::Launch l = Plain(10);
    l.from = star;
    l.tansheCount = 2;
    FlyEquip* fly = Shoot(3, Hero(), {0, 1, 0}, l);
    while (hitBy.empty()) Frames(1);
    EXPECT_FLOAT_EQ(fly->damage, 7);  // the parent's own damage is cut too
    std::vector<FlyEquip*> copies;
    for (FlyEquip* f : Flying())
        if (f != fly) copies.push_back(f);
    ASSERT_EQ(copies.size(), 2u);
    for (FlyEquip* c : copies) {
        EXPECT_EQ(c->ignoreEnemy.get(), first);
        EXPECT_FLOAT_EQ(c->damage, 7);
        EXPECT_FLOAT_EQ(c->flySpeed, fly->flySpeed);
        EXPECT_NEAR(c->moveTimeMax, fly->moveTime, 1e-6f);
    }
    // The second copy waits 0.15 s before it moves.
    const Vec3 held = copies[1]->transform().position();
    Frames(3);
    EXPECT_EQ(copies[1]->transform().position(), held);
    Seconds(0.15);
    EXPECT_NE(copies[1]->transform().position(), held);
    Seconds(1);
    EXPECT_FLOAT_EQ(Lost(first), 10);
    EXPECT_GE(Lost(other), 7);
}

TEST_F(Contacts, ProjectilesComeFromThePoolAndAFieldClearTakesThemBack) {
    FlyEquip* one = Shoot(2, Hero(), {0, 1, 0}, Plain());
    GameObject* object = one->gameObject();
    one->Remove();
    EXPECT_FALSE(object->activeSelf());
    FlyEquip* again = Shoot(2, Hero(), {0, 1, 0}, Plain());
    EXPECT_EQ(again->gameObject(), object);  // reused, reset by Init
    EXPECT_EQ(again->moveTime, 0);
    EXPECT_EQ(again->chuantouCount, 1);
    Shoot(2, Hero(), {1, 0, 0}, Plain());
    ASSERT_EQ(Flying().size(), 2u);
    battle->ClearBattle();
    EXPECT_TRUE(Flying().empty());
    EXPECT_GE(battle->bulletParent->childCount(), 2u);  // kept for the next flights
}

}  // namespace
}  // namespace battletest
