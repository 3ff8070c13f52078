// The broad phase must never change an answer: random scenes of turned, scaled and
// nested shapes (some spanning the whole field, some turned about z only) are
// queried and compared with a plain loop over every collider.
#include <algorithm>
#include <iterator>
#include <set>

#include "engine/base/random.h"
#include "engine/physics/shapes.h"
#include "engine/physics/world.h"
#include "physics_test_support.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

std::vector<std::pair<uint64_t, uint64_t>>& Told() {
    static std::vector<std::pair<uint64_t, uint64_t>> told;
    return told;
}

// Records (own collider, other collider) by creation order.
struct Witness : Component {
    void OnTriggerEnter(Collider& other) override {
        Told().push_back(
            {gameObject()->GetComponent<Collider>()->creationOrder(), other.creationOrder()});
    }
};

struct RandomScene : PhysicsTest {
    RandomStream rng{77};
    std::vector<Collider*> colliders;  // creation order

    Vec3 RandomPoint(float r) { return {rng.Range(-r, r), rng.Range(-r, r), rng.Range(-2.f, 2.f)}; }

    void Build(int count) {
        std::vector<GameObject*> parents;
        for (int i = 0; i < 6; ++i) {
            auto* p = GameObject::Create("parent");
            p->transform().SetLocalPosition(RandomPoint(10));
            p->transform().SetLocalEulerAngles(
                {rng.Range(0.f, 360.f), rng.Range(0.f, 360.f), rng.Range(0.f, 360.f)});
            float s = rng.Range(0.5f, 2.f);
            p->transform().SetLocalScale({s, s, s});
            parents.push_back(p);
        }
        for (int i = 0; i < count; ++i) {
            GameObject* parent = rng.Range(0, 3) == 0 ? parents[rng.Range(0, 6)] : nullptr;
            bool wide = rng.Range(0, 40) == 0;
            int layer = rng.Range(0, 4);
            bool trigger = rng.Range(0, 2) == 0;
            Collider* c;
            if (rng.Range(0, 3) == 0) {
                c = Sphere("s", RandomPoint(20), wide ? 15 : rng.Range(0.05f, 1.5f), layer, trigger,
                           parent);
            } else {
                Vec3 size{rng.Range(0.f, 3.f), rng.Range(0.f, 3.f), rng.Range(0.f, 3.f)};
                if (wide) size.x = 40;
                c = Box("b", RandomPoint(20), size, layer, trigger, parent);
                c->SetCenter({rng.Range(-0.5f, 0.5f), 0, 0});
                c->transform().SetLocalEulerAngles(
                    {rng.Range(0.f, 360.f), rng.Range(0.f, 360.f), rng.Range(0.f, 360.f)});
                c->transform().SetLocalScale({rng.Range(0.5f, 2.f), 1, rng.Range(-2.f, -0.5f)});
            }
            if (rng.Range(0, 10) == 0) c->SetEnabled(false);
            c->gameObject()->AddComponent<Witness>();
            colliders.push_back(c);
        }
        // Same-position stacks, as on the bag's board.
        for (int i = 0; i < 10; ++i) {
            auto* a = Box("stack", {i * 0.685f, 30, 0}, {0.68f, 0.68f, 0.2f}, 1);
            auto* b = Box("stack", {i * 0.685f, 30, 0}, {0.68f, 0.68f, 0.2f}, 2, true);
            a->gameObject()->AddComponent<Witness>();
            b->gameObject()->AddComponent<Witness>();
            colliders.push_back(a);
            colliders.push_back(b);
        }
        // Thin boxes turned about z only, as the battle's spinning projectiles.
        for (int i = 0; i < 40; ++i) {
            auto* p = Box("spin", RandomPoint(20), {0.3f, 0.3f, 100}, rng.Range(0, 4), i % 2 == 0);
            p->transform().SetLocalEulerAngles({0, 0, rng.Range(0.f, 360.f)});
            p->gameObject()->AddComponent<Witness>();
            colliders.push_back(p);
        }
    }

    static detail::WorldShape ShapeOf(const Collider* c) {
        const Transform& t = c->gameObject()->transform();
        return c->ShapeAt(t.TransformPoint(c->center()), t.rotation(), t.lossyScale());
    }
    static bool InMask(const Collider* c, int mask) {
        return c->live() && ((static_cast<uint32_t>(mask) >> c->gameObject()->layer) & 1u);
    }

    using Contacts = std::set<std::pair<uint64_t, uint64_t>>;
    // Every touching pair of live colliders with a trigger among them whose layers
    // meet, by brute force, both ways round, by creation order.
    Contacts TouchingPairs() const {
        Contacts out;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                Collider* a = colliders[i];
                Collider* b = colliders[j];
                if (!a->live() || !b->live() || !(a->isTrigger || b->isTrigger) ||
                    Physics::GetIgnoreLayerCollision(a->gameObject()->layer,
                                                     b->gameObject()->layer))
                    continue;
                if (!detail::ShapesOverlap(ShapeOf(a), ShapeOf(b))) continue;
                out.insert({a->creationOrder(), b->creationOrder()});
                out.insert({b->creationOrder(), a->creationOrder()});
            }
        return out;
    }

    // Every hit by brute force, nearest first, creation order on ties.
    std::vector<std::pair<float, uint64_t>> AllHits(Vec3 o, Vec3 d, float max, int mask) {
        std::vector<std::pair<float, uint64_t>> out;
        Vec3 unit = d.Normalized();
        for (Collider* c : colliders) {
            detail::RayEntry e;
            if (InMask(c, mask) && detail::RayEnters(ShapeOf(c), o, unit, max, e))
                out.push_back({e.distance, c->creationOrder()});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_F(RandomScene, RaysAgreeWithEveryColliderTested) {
    Build(400);
    const int masks[] = {-1, 1, 2 | 8, 0};
    int hits = 0;
    for (int r = 0; r < 620; ++r) {
        Vec3 o = RandomPoint(25);
        Vec3 d;
        switch (r % 4) {
            case 0:
                d = {0, 0, 1};
                break;  // occupancy rays
            case 1:
                d = {rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f), 0};
                break;
            case 2:
                d = {1, 0, 0};
                break;
            default:
                d = {rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f)};
        }
        float max = r % 3 == 0 ? Physics::kInfinity : rng.Range(0.f, 40.f);
        int mask = masks[r % 4];
        if (r >= 600) {
            // Along a cell edge of the grid, in x or in y, where entries of both
            // neighbouring cells must be met.
            const auto& grid = detail::PhysicsWorld::Get().grid();
            const float edge = static_cast<float>(r % 7);
            o = {grid.originX() + edge * grid.cellSize(), grid.originY() - 1, o.z};
            d = {0, 1, 0};
            if (r & 1) std::swap(o.x, o.y), d = {1, 0, 0};
            max = Physics::kInfinity;
            mask = -1;
        }
        SCOPED_TRACE(r);
        auto expect = AllHits(o, d, max, mask);
        auto all = Physics::RaycastAll(o, d, max, mask);
        ASSERT_EQ(all.size(), expect.size());
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].collider->creationOrder(), expect[i].second);
            // The cache composes transforms its own way: rounding may differ.
            EXPECT_NEAR(all[i].distance, expect[i].first, 1e-4f * (1 + expect[i].first));
        }
        RaycastHit hit;
        ASSERT_EQ(Physics::Raycast(o, d, max, mask, hit), !expect.empty());
        if (expect.empty()) continue;
        ++hits;
        EXPECT_EQ(hit.collider->creationOrder(), expect[0].second);
        // The nearest hit's own search agrees with the full one to the bit.
        EXPECT_EQ(hit.distance, all[0].distance);
        EXPECT_EQ(hit.normal, all[0].normal);
    }
    EXPECT_GT(hits, 100);  // the scene is dense enough to mean something
}

TEST_F(RandomScene, SphereQueriesAgreeWithEveryColliderTested) {
    Build(400);
    for (int q = 0; q < 300; ++q) {
        Vec3 centre = RandomPoint(25);
        float radius = q % 10 == 0 ? 0 : rng.Range(0.f, 4.f);
        int mask = q % 2 ? -1 : 1 | 4;
        std::vector<Collider*> expect;
        for (Collider* c : colliders)
            if (InMask(c, mask) && detail::SphereTouches(ShapeOf(c), centre, radius))
                expect.push_back(c);
        EXPECT_EQ(Physics::OverlapSphere(centre, radius, mask), expect) << q;
    }
}

TEST_F(RandomScene, TriggerPassAgreesWithEveryPairTested) {
    Build(300);
    Physics::IgnoreLayerCollision(0, 1);
    Physics::IgnoreLayerCollision(3, 3);
    Contacts before;
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        Told().clear();
        // After the first frame only contacts that start are told.
        const Contacts now = TouchingPairs();
        Contacts expect;
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                            std::inserter(expect, expect.end()));
        Frame();
        std::set<std::pair<uint64_t, uint64_t>> told(Told().begin(), Told().end());
        EXPECT_EQ(told.size(), Told().size());  // none twice
        EXPECT_EQ(told, expect);
        EXPECT_GT(told.size(), frame == 0 ? 20u : 2u);
        before = now;
        // Shake everything a little for the next frame; before the third, one of the
        // first colliders leaves, which renumbers the cache's entries after it.
        for (Collider* c : colliders)
            c->transform().SetLocalPosition(c->transform().localPosition() + RandomPoint(0.3f));
        if (frame == 1) {
            auto first = std::find_if(colliders.begin(), colliders.end(),
                                      [](Collider* c) { return c->live(); });
            (*first)->SetEnabled(false);
            std::erase_if(before, [&](const auto& pair) {
                return pair.first == (*first)->creationOrder() ||
                       pair.second == (*first)->creationOrder();
            });
        }
    }
}

// The pass files whichever side is larger, the triggers or what they may meet, and
// the other side asks: each must find every pair, beside entries far wider than
// the rest, boxes without end and colliders too far apart to measure in floats.
TEST_F(RandomScene, TriggerPassAgreesWithEveryPairTestedWhicheverSideIsFiled) {
    struct Case {
        const char* name;
        int triggerPercent;
        bool extremes;
    } cases[] = {
        {"most are triggers", 80, false},
        {"most are triggers, with extremes", 80, true},
        {"few are triggers, with extremes", 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        colliders.clear();
        Build(300);
        for (Collider* collider : colliders)
            collider->isTrigger = rng.Range(0, 100) < c.triggerPercent;
        if (c.extremes) {
            // Spheres without end, a trigger and a plain one, and a touching pair at
            // each end of the floats' range.
            colliders.push_back(Sphere("endless", {0, 0, 0}, INFINITY, 1, true));
            colliders.push_back(Sphere("endless", {3, 0, 0}, INFINITY, 2));
            for (float x : {-3e38f, 3e38f}) {
                colliders.push_back(Box("far", {x, 0, 0}, {1, 1, 1}, 0, true));
                colliders.push_back(Box("far", {x, 0.5f, 0}, {1, 1, 1}, 2));
            }
            for (size_t k = colliders.size() - 6; k < colliders.size(); ++k)
                colliders[k]->gameObject()->AddComponent<Witness>();
        }
        const Contacts expect = TouchingPairs();
        Told().clear();
        Frame();
        const Contacts told(Told().begin(), Told().end());
        EXPECT_EQ(told.size(), Told().size());  // none twice
        EXPECT_EQ(told, expect);
        EXPECT_GT(told.size(), 20u);
    }
}

// Between two queries of one frame only a few colliders move (a projectile turned
// by a contact, say): the grid re-files those where they now lie, within their
// cells, across cells and out of the field, and every query still finds all.
TEST_F(RandomScene, QueriesAgreeWhileAFewCollidersMoveBetweenThem) {
    Build(300);
    int hits = 0;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        for (int k = rng.Range(1, 5); k > 0; --k) {
            Collider* c = colliders[rng.Range(0, static_cast<int>(colliders.size()))];
            float reach = round % 10 == 9 ? 60.f : (round % 2 ? 2.f : 0.05f);
            c->transform().SetPosition(c->transform().position() + RandomPoint(reach));
        }
        Vec3 o = RandomPoint(22);
        Vec3 d = round % 2 ? Vec3{0, 0, 1} : Vec3{rng.Range(-1.f, 1.f), rng.Range(-1.f, 1.f), 0};
        auto expect = AllHits(o, d, Physics::kInfinity, -1);
        auto all = Physics::RaycastAll(o, d, Physics::kInfinity, -1);
        ASSERT_EQ(all.size(), expect.size());
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i].collider->creationOrder(), expect[i].second);
        hits += !expect.empty();

        Vec3 centre = RandomPoint(22);
        float radius = rng.Range(0.f, 3.f);
        std::vector<Collider*> touching;
        for (Collider* c : colliders)
            if (InMask(c, -1) && detail::SphereTouches(ShapeOf(c), centre, radius))
                touching.push_back(c);
        EXPECT_EQ(Physics::OverlapSphere(centre, radius, -1), touching);
    }
    EXPECT_GT(hits, 20);

    // And the trigger pass tells exactly the contacts that a few moves start, once.
    Frame();
    int started = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto before = TouchingPairs();
        for (int k = 0; k < 3; ++k)
            colliders[rng.Range(0, static_cast<int>(colliders.size()))]->transform().SetPosition(
                RandomPoint(15));
        auto after = TouchingPairs();
        std::set<std::pair<uint64_t, uint64_t>> expect;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::inserter(expect, expect.end()));
        Told().clear();
        Frame();
        std::set<std::pair<uint64_t, uint64_t>> told(Told().begin(), Told().end());
        EXPECT_EQ(told.size(), Told().size());  // none twice
        EXPECT_EQ(told, expect);
        started += static_cast<int>(told.size());
    }
    EXPECT_GT(started, 10);
}
