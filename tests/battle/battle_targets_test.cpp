// Which monsters an attack may hit: the weapon target by aim, the area, the bounce and
// the random picks, over the monsters on the field in their order.
#include <set>

#include "core/tool_manager.h"
#include "enemy_scene.h"
#include "progression/equip_manager.h"

namespace battletest {
namespace {

using game::Enemy;

// Puts monsters at chosen offsets from the hero and asks the battle which of them an attack would
// pick. At spawns them in call order, and that order settles ties and the order of the lists
// returned. Range gives the reach of weapon 0, so the distances follow the equipment table instead
// of fixed numbers. A query gives a null pointer or an empty list when nothing qualifies.
struct Targets : EnemySceneTest {
    Enemy* At(Vec3 offset, int type = 0) {
        game::EnemyInit init;
        init.type = type;
        return Spawn(0, Hero() + offset, init);
    }
    float Range() const { return game::EquipManager::Instance()->GetDistance(0); }
};

TEST_F(Targets, TheNearestAimTakesTheEarliestOfEqualDistancesAndSkipsTheOneToSkip) {
    const float r = Range();
    ASSERT_GT(r, 1.f);
    // Being spawned first, far is the answer to an unknown aim, although two nearer monsters are
    // in range.
    Enemy* far = At({0, r * 0.9f, 0});
    Enemy* first = At({0, r * 0.5f, 0});
    Enemy* twin = At({0, r * 0.5f, 0});
    At({0, r * 1.5f, 0});  // out of range
    EXPECT_EQ(battle->GetTarget(0, nullptr, "最近目标"), first);
    EXPECT_EQ(battle->GetTarget(0, first, "最近目标"), twin);
    EXPECT_EQ(battle->GetTarget(0, nullptr, "其他"), far);  // any other aim: the first in range
    // The pick is random, so the draws are checked for membership only; the monster at 1.5 times
    // the range must never turn up.
    for (int i = 0; i < 20; ++i) {
        Enemy* random = battle->GetTarget(0, nullptr, "随机目标");
        EXPECT_TRUE(random == far || random == first || random == twin);
    }
}

TEST_F(Targets, NoneQualifiesWhenTheOnlyMonsterInRangeIsSkipped) {
    Enemy* only = At({0, Range() * 0.5f, 0});
    At({0, Range() * 2, 0});
    // The skipped monster is not used as a fallback: with the other one at twice the range, the
    // answer is null.
    EXPECT_EQ(battle->GetTarget(0, only, "最近目标"), nullptr);
    EXPECT_EQ(battle->GetTansheTarget(0, only, Hero()), nullptr);
    EXPECT_EQ(battle->GetTansheTarget(0, nullptr, Hero()), only);
}

TEST_F(Targets, TheAreaKeepsMonstersWithinTheTableRadiusInOrder) {
    Enemy* a = At({0, 2, 0});
    Enemy* b = At({0, 2, 0});
    Enemy* c = At({1, 2, 0});
    const Vec3 point = a->transform().position();
    // The bound is inclusive: a and b stand at distance 0, which a radius of 0 still takes in.
    EXPECT_EQ(battle->GetTarget(0.f, point),
              (std::vector<Enemy*>{a, b}));  // radius 0: exactly there
    // The radius is in table units, distanceWorldRate of them to one world unit. This one reaches
    // 1.01 world units and so takes in c, which stands 1 unit to the side.
    const float justOver = 1.01f * game::BattleManager::distanceWorldRate;
    EXPECT_EQ(battle->GetTarget(justOver, point), (std::vector<Enemy*>{a, b, c}));
}

TEST_F(Targets, TheCountPicksAreDistinctAndTheOrdinaryPickNeverTakesABoss) {
    Enemy* a = At({0, 2, 0});
    Enemy* b = At({0, 3, 0});
    Enemy* boss = At({0, 4, 0}, 1);
    std::vector<Enemy*> all = battle->GetTargetByCount(5, nullptr);
    EXPECT_EQ(std::set<Enemy*>(all.begin(), all.end()), (std::set<Enemy*>{a, b, boss}));
    // A set hides repeats, so it is the size that shows no monster was picked twice. Asking for 5
    // of 3 gives the 3.
    EXPECT_EQ(all.size(), 3u);
    std::vector<Enemy*> skip = battle->GetTargetByCount(5, a);
    EXPECT_EQ(std::set<Enemy*>(skip.begin(), skip.end()), (std::set<Enemy*>{b, boss}));
    std::vector<Enemy*> small = battle->GetSmallTargetByCount(5);
    EXPECT_EQ(std::set<Enemy*>(small.begin(), small.end()), (std::set<Enemy*>{a, b}));
    EXPECT_EQ(battle->GetSmallTargetByCount(1).size(), 1u);

    a->OnAttack(nullptr, "长剑", 1000, false, 0, false);
    b->OnAttack(nullptr, "长剑", 1000, false, 0, false);
    // A killed monster stays a candidate for the rest of its frame, so the query has to wait for
    // the next one.
    Frames(1);
    EXPECT_TRUE(battle->GetSmallTargetByCount(3).empty());  // bosses only left
}

TEST_F(Targets, AMonsterKilledEarlierInTheFrameIsStillACandidate) {
    Enemy* a = At({0, 2, 0});
    Enemy* sameFrame = nullptr;
    // The callback runs inside a frame's update, so the kill and the query share that frame. The
    // second frame run below is there for the monster to leave the field.
    game::ToolManager::Instance()->Delay(0, [&] {
        a->OnAttack(nullptr, "长剑", 1000, false, 0, false);
        sameFrame = battle->GetTarget(0, nullptr, "最近目标");
    });
    Frames(2);
    EXPECT_EQ(sameFrame, a);
    EXPECT_EQ(battle->GetTarget(0, nullptr, "最近目标"), nullptr);
}

// The field's list is kept between queries: each change of the field shows at the
// next query, a monster back from inactive in its own place under the monster layer.
TEST_F(Targets, TheKeptFieldListFollowsSpawnsHidingAndTheLayer) {
    Enemy* a = At({0, 2, 0});
    Enemy* b = At({0, 3, 0});
    auto first = [&] { return battle->GetTarget(0, nullptr, "其他"); };
    ASSERT_EQ(first(), a);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(first(), b);
    EXPECT_EQ(battle->GetFieldEnemies(), (std::vector<Enemy*>{b}));
    // Spawned while a is hidden, c still comes after a once a is back: the order is that of the
    // objects under the layer, not of their activation.
    Enemy* c = At({0, 1, 0});
    EXPECT_EQ(battle->GetFieldEnemies(), (std::vector<Enemy*>{b, c}));
    a->gameObject()->SetActive(true);
    EXPECT_EQ(first(), a);
    EXPECT_EQ(battle->GetFieldEnemies(), (std::vector<Enemy*>{a, b, c}));
    battle->enemyParent->SetActive(false);
    EXPECT_EQ(first(), nullptr);
    battle->enemyParent->SetActive(true);
    EXPECT_EQ(battle->GetTarget(0, nullptr, "最近目标"), c);
    // Destroyed with no frame in between, so the kept list must drop c at once or the next query
    // would hand out a dead pointer.
    engine::DestroyImmediate(c->gameObject());
    EXPECT_EQ(battle->GetFieldEnemies(), (std::vector<Enemy*>{a, b}));
}

TEST_F(Targets, TheLowestHealthQueryTakesTheLaterOfEqualsAndAtMostTheField) {
    Enemy* a = At({0, 2, 0});
    Enemy* b = At({0, 3, 0});
    Enemy* c = At({0, 4, 0});
    a->curHealth = 50;
    b->curHealth = 30;
    c->curHealth = 30;
    // b and c tie at 30 and the later spawned c comes first, the reverse of how the nearest aim
    // settles a tie.
    EXPECT_EQ(waves->GetMinHpEnemy(2), (std::vector<Enemy*>{c, b}));
    EXPECT_EQ(waves->GetMinHpEnemy(5), (std::vector<Enemy*>{c, b, a}));
}

}  // namespace
}  // namespace battletest
