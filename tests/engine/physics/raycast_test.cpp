// Ray casts: what is reported, where and with which normal; masks, disabled and
// inactive colliders; ordering of RaycastAll; colliders following their objects.
#include <cmath>

#include "engine/base/math.h"
#include "physics_test_support.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

constexpr int kWallLayer = 9, kMonsterLayer = 10, kBulletLayer = 11;

// A projectile's trigger box (100 deep) with a wall above it, a box turned by 20°
// to its right, a ball below, and two colliders that must never be hit on the left.
struct RayScene : PhysicsTest {
    void SetUp() override {
        PhysicsTest::SetUp();
        Box("bullet", {0, 0, 0}, {0.3f, 0.3f, 100}, kBulletLayer, true);
        Box("wall", {0, 3, 0}, {4, 0.2f, 2}, kWallLayer);
        Box("tilted", {5, 0, 0}, {1, 1, 1}, kMonsterLayer)
            ->transform()
            .SetLocalEulerAngles({0, 0, 20});
        Sphere("ball", {0, -3, 0}, 0.5f, kMonsterLayer);
        Box("off", {-5, 0, 0}, {1, 1, 1})->SetEnabled(false);
        Box("hidden", {-5, 3, 0}, {1, 1, 1})->gameObject()->SetActive(false);
    }
};

struct RayCase {
    const char* what;
    Vec3 origin, dir;
    float maxDistance;
    int mask;
    const char* hit;  // "" for none
    float distance;
    Vec3 normal;
};

const float kC20 = std::cos(20 * kDeg2Rad), kS20 = std::sin(20 * kDeg2Rad);

const RayCase kCases[] = {
    {"from inside the trigger box: the wall beyond it",
     {0, 0, 0},
     {0, 1, 0},
     100,
     -1,
     "wall",
     2.9f,
     {0, -1, 0}},
    {"direction need not be unit length", {0, 0, 0}, {0, 7, 0}, 100, -1, "wall", 2.9f, {0, -1, 0}},
    {"mask with the wall's layer",
     {0, 0, 0},
     {0, 1, 0},
     100,
     1 << kWallLayer,
     "wall",
     2.9f,
     {0, -1, 0}},
    {"mask without the wall's layer", {0, 0, 0}, {0, 1, 0}, 100, 1 << kMonsterLayer, "", 0, {}},
    {"grazing the wall's end edge", {2, 0, 0}, {0, 1, 0}, 100, -1, "wall", 2.9f, {0, -1, 0}},
    {"just past the wall's end", {2.001f, 0, 0}, {0, 1, 0}, 100, -1, "", 0, {}},
    {"along the turned box's own axis",
     Vec3{5, 0, 0} + Vec3{kC20, kS20, 0} * 3,
     {-kC20, -kS20, 0},
     100,
     -1,
     "tilted",
     2.5f,
     {kC20, kS20, 0}},
    {"turned corner reaches a ray an upright box would miss",
     {2, 0.6f, 0},
     {1, 0, 0},
     100,
     -1,
     "tilted",
     3.18658f,
     {-kS20, kC20, 0}},
    {"above the turned box's reach", {2, 0.65f, 0}, {1, 0, 0}, 100, -1, "", 0, {}},
    {"disabled collider and inactive object are not hit",
     {-5, -3, 0},
     {0, 1, 0},
     100,
     -1,
     "",
     0,
     {}},
    {"sphere", {0, -6, 0}, {0, 1, 0}, 100, -1, "ball", 2.5f, {0, -1, 0}},
    {"sphere ending exactly at max distance",
     {0, -6, 0},
     {0, 1, 0},
     2.5f,
     -1,
     "ball",
     2.5f,
     {0, -1, 0}},
    {"sphere beyond max distance", {0, -6, 0}, {0, 1, 0}, 2.4f, -1, "", 0, {}},
    {"from inside the sphere", {0, -3, 0}, {0, -1, 0}, 100, -1, "", 0, {}},
    {"occupancy ray along +z from in front",
     {0, 3, -2},
     {0, 0, 1},
     100,
     1 << kWallLayer,
     "wall",
     1,
     {0, 0, -1}},
    {"zero direction", {0, -6, 0}, {0, 0, 0}, 100, -1, "", 0, {}},
    {"negative max distance", {0, -6, 0}, {0, 1, 0}, -1, -1, "", 0, {}},
};

}  // namespace

TEST_F(RayScene, TableOfRays) {
    for (const RayCase& c : kCases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        bool found = Physics::Raycast(c.origin, c.dir, c.maxDistance, c.mask, hit);
        ASSERT_EQ(found, c.hit[0] != 0);
        if (!found) {
            EXPECT_EQ(hit.collider, nullptr);
            continue;
        }
        EXPECT_EQ(hit.gameObject()->name, c.hit);
        EXPECT_EQ(hit.collider, hit.gameObject()->GetComponent<Collider>());
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        Vec3 along = c.dir.Normalized();
        Vec3 expectPoint = c.origin + along * c.distance;
        EXPECT_NEAR((hit.point - expectPoint).Length(), 0, 1e-4f);
        EXPECT_NEAR((hit.normal - c.normal).Length(), 0, 1e-4f);
    }
}

TEST_F(RayScene, RaycastAllSkipsTheBoxHoldingTheOriginAndKeepsTriggers) {
    // From below the ball straight up: the ball, the bullet's trigger box, the wall.
    auto hits = Physics::RaycastAll({0, -6, 0}, {0, 1, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject()->name, "ball");
    EXPECT_EQ(hits[1].gameObject()->name, "bullet");
    EXPECT_NEAR(hits[1].distance, 5.85f, 1e-4f);
    EXPECT_EQ(hits[2].gameObject()->name, "wall");
    // From inside the bullet only the wall remains.
    hits = Physics::RaycastAll({0, 0, 0}, {0, 1, 0}, 100, -1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].gameObject()->name, "wall");
    // The single-hit form agrees with the first of the list.
    RaycastHit first;
    ASSERT_TRUE(Physics::Raycast({0, -6, 0}, {0, 1, 0}, first));
    EXPECT_EQ(first.gameObject()->name, "ball");
}

TEST_F(PhysicsTest, EqualDistancesGoInCreationOrder) {
    // Three cells at the same depth, created c, a, b but listed a, b, c, plus a copy
    // of a made last: every ray meets all four front faces at once.
    auto* holder = GameObject::Create("holder");
    Box("c", {0, 0, 0}, {1, 1, 0.2f}, 0, false, holder);
    auto* a = Box("a", {0.2f, 0, 0}, {1, 1, 0.2f}, 0, false, holder);
    Box("b", {-0.2f, 0, 0}, {1, 1, 0.2f}, 0, true, holder);
    holder->Find("c")->SetAsLastSibling();
    GameObject* copy = Instantiate(a->gameObject(), holder);
    copy->name = "copy";
    Box("near", {0, 0, -0.5f}, {1, 1, 0.2f});

    auto hits = Physics::RaycastAll({0, 0, -5}, {0, 0, 1}, 100);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"near", "c", "a", "b", "copy"}));
    EXPECT_EQ(HitName({0, 0, -5}, {0, 0, 1}, 100, 1), "near");
    Find("near")->SetActive(false);
    EXPECT_EQ(HitName({0, 0, -5}, {0, 0, 1}), "c");
}

TEST_F(PhysicsTest, AnEndlessFloorIsHitAndTouchedLikeAnyBox) {
    // Unbounded in x and y: its world box is endless, not undefined, whether it is
    // square to the world or turned about z.
    Box("floor", {0, 0, -5}, {INFINITY, INFINITY, 1});
    Box("turned floor", {0, 0, 5}, {INFINITY, INFINITY, 1})
        ->transform()
        .SetLocalEulerAngles({0, 0, 30});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 4, 0}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.gameObject()->name, "floor");
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    EXPECT_EQ(hit.normal, (Vec3{0, 0, 1}));
    EXPECT_EQ(HitName({-7, 2, 0}, {0, 0, 1}), "turned floor");
    EXPECT_EQ(Physics::OverlapSphere({100, -50, -4.45f}, 0.1f).size(), 1u);
}

TEST_F(PhysicsTest, CollidersFollowTheirObjects) {
    // A unit box at (1, 0, 0) below a parent turned 90° about z and stretched 2× along
    // its x: its centre lands at (0, 2, 0) and it spans y 1..3, x -0.5..0.5.
    auto* parent = GameObject::Create("parent");
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    parent->transform().SetLocalScale({2, 1, 1});
    auto* box = Box("box", {1, 0, 0}, {1, 1, 1}, 0, false, parent);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, -5, 0}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.distance, 6, 1e-4f);
    EXPECT_EQ(HitName({0.45f, -5, 0}, {0, 1, 0}), "box");
    EXPECT_EQ(HitName({0.55f, -5, 0}, {0, 1, 0}), "");
    Bounds b = box->bounds();
    EXPECT_NEAR((b.center - Vec3{0, 2, 0}).Length(), 0, 1e-5f);
    EXPECT_NEAR((b.extents - Vec3{0.5f, 1, 0.5f}).Length(), 0, 1e-5f);

    // Every later change is seen by the next query.
    parent->transform().SetPosition({10, 0, 0});
    EXPECT_EQ(HitName({0, -5, 0}, {0, 1, 0}), "");
    EXPECT_EQ(HitName({10, -5, 0}, {0, 1, 0}), "box");
    // Moved alone, and back, between queries of one frame.
    auto* other = Box("other", {-10, 0, 0}, {1, 1, 1});
    EXPECT_EQ(HitName({-10, -5, 0}, {0, 1, 0}), "other");
    other->transform().SetLocalPosition({-20, 0, 0});
    EXPECT_EQ(HitName({-10, -5, 0}, {0, 1, 0}), "");
    EXPECT_EQ(HitName({-20, -5, 0}, {0, 1, 0}), "other");
    other->transform().SetLocalPosition({-10, 0, 0});
    EXPECT_EQ(HitName({-10, -5, 0}, {0, 1, 0}), "other");
    // Stretched, then turned, between queries: the shape is made anew, not only moved.
    other->transform().SetLocalScale({3, 1, 1});
    EXPECT_EQ(HitName({-11.2f, -5, 0}, {0, 1, 0}), "other");
    other->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(HitName({-11.2f, -5, 0}, {0, 1, 0}), "");
    ASSERT_TRUE(Physics::Raycast({-10, -5, 0}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    other->transform().SetLocalEulerAngles({});
    other->transform().SetLocalScale({1, 1, 1});
    EXPECT_EQ(HitName({10, -5, 0}, {0, 1, 0}), "box");
    box->SetSize({1, 3, 1});  // now 1.5 wide in world x
    EXPECT_EQ(HitName({10.7f, -5, 0}, {0, 1, 0}), "box");
    box->SetCenter({0, 0, 5});
    EXPECT_EQ(HitName({10, -5, 0}, {0, 1, 0}), "");
    box->gameObject()->SetParent(nullptr);
    box->SetCenter({});
    EXPECT_EQ(HitName({10, -5, 0}, {0, 1, 0}), "box");
    // Moved by a grandparent alone, between queries of one frame.
    auto* grand = GameObject::Create("grand");
    auto* mid = GameObject::Create("mid", grand);
    Box("nested", {0, 0, 0}, {1, 1, 1}, 0, false, mid);
    EXPECT_EQ(HitName({30, -5, 0}, {0, 1, 0}), "");
    grand->transform().SetPosition({30, 0, 0});
    EXPECT_EQ(HitName({30, -5, 0}, {0, 1, 0}), "nested");
    // Stretched, then turned, by the grandparent alone: made anew, not only moved.
    grand->transform().SetLocalScale({4, 1, 1});
    EXPECT_EQ(HitName({31.5f, -5, 0}, {0, 1, 0}), "nested");
    grand->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(HitName({31.5f, -5, 0}, {0, 1, 0}), "");
    ASSERT_TRUE(Physics::Raycast({30, -5, 0}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.distance, 3, 1e-4f);

    // A sphere grows with the largest scale axis.
    auto* ball = Sphere("ball", {0, -20, 0}, 0.5f);
    ball->transform().SetLocalScale({1, -3, 1});
    ASSERT_TRUE(Physics::Raycast({0, -30, 0}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);

    // Gone at once when destroyed.
    DestroyImmediate(ball->gameObject());
    EXPECT_FALSE(Physics::Raycast({0, -30, 0}, {0, 1, 0}, hit));
}

TEST_F(PhysicsTest, DirectRectWritesAreSeenAfterSync) {
    // A cell anchored to its panel's top-right corner moves when the panel's size
    // delta is written directly; such writes are synchronised on request.
    auto* panel = GameObject::Create("panel");
    panel->transform().isRect = true;
    panel->transform().sizeDelta = {2, 2};
    auto* cell = GameObject::Create("cell", panel);
    cell->transform().anchorMin = cell->transform().anchorMax = {1, 1};
    cell->transform().SetAnchoredPosition({0, 0});
    cell->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    EXPECT_EQ(HitName({1, 1, -1}, {0, 0, 1}), "cell");
    panel->transform().sizeDelta = {4, 4};
    Physics::SyncTransforms();
    EXPECT_EQ(HitName({1, 1, -1}, {0, 0, 1}), "");
    EXPECT_EQ(HitName({2, 2, -1}, {0, 0, 1}), "cell");
    // Through the setter, the panel's new size moves the cell by itself.
    panel->transform().SetRectSize({6, 6});
    EXPECT_EQ(HitName({3, 3, -1}, {0, 0, 1}), "cell");
}

namespace {
// Casts a ray at its own object while the object is being switched off, before the
// object's collider has heard of it.
struct LooksAtItself : Component {
    std::string seen = "unset";
    void OnDisable() override {
        RaycastHit hit;
        seen = Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit) ? hit.gameObject()->name : "";
    }
};
}  // namespace

TEST_F(PhysicsTest, RaysSkipAnObjectWhileItIsSwitchedOffAndFollowLayerChanges) {
    GameObject* door = GameObject::Create("door");
    auto* looks = door->AddComponent<LooksAtItself>();
    door->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    Box("behind", {0, 0, 2}, {1, 1, 1});
    EXPECT_EQ(HitName({0, 0, -5}, {0, 0, 1}), "door");
    door->layer = 3;  // between two queries, with nothing else changed
    EXPECT_EQ(HitName({0, 0, -5}, {0, 0, 1}, 100, 1 << 3), "door");
    EXPECT_EQ(HitName({0, 0, -5}, {0, 0, 1}, 100, 1), "behind");
    door->SetActive(false);
    EXPECT_EQ(looks->seen, "behind");
}
