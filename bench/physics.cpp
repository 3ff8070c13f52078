// A battle's frame for the physics layer: 500 colliders (the bag's 35 slots with
// 35 bag cells and 30 equipment cells, 100 monsters, 296 projectiles and 4 walls),
// projectiles and monsters moving every frame, 2,000 ray casts (1,500 occupancy rays
// along +z, length 100, masks 64 / 128 / 256; 500 free-bounce rays from a projectile
// towards a monster, all layers, no length limit) and one trigger pass.
// The same scene runs through Bullet's collision world in the same program, which
// prints both frames and their ratio. Target: at most 0.2 ms a frame, 40 us for the
// occupancy rays, and at least 10 times Bullet's speed on the frame.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <vector>

#include <memory>

#include "bench/peer_ratio.h"

#include "engine/base/random.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

namespace {

using namespace engine;

constexpr float kPitch = 0.685f;
constexpr int kSlotLayer = 6, kEquipLayer = 7, kBagLayer = 8, kWallLayer = 9;
constexpr int kMonsterLayer = 10, kProjectileLayer = 11;

struct Hits : Component {
    int count = 0;
    void OnTriggerEnter(Collider&) override { ++count; }
};

// Every collider as placed, for building the same scene elsewhere.
struct Body {
    GameObject* object;
    bool sphere;
    Vec3 size;  // a box's size, or the sphere's radius in x
    int layer;
    bool trigger;
};

struct Battle {
    std::vector<Body> bodies;
    std::vector<Vec3> slotPoints;
    std::vector<GameObject*> monsters;
    std::vector<GameObject*> projectiles;
    std::vector<Vec3> velocity, monsterVelocity;
    std::vector<Vec3> projectilePoints, monsterPoints;  // where the free-bounce rays go
    Hits* hits = nullptr;
    int rayHits = 0;

    Battle() {
        Engine::Shutdown();
        Physics::ResetLayerCollisions();
        Physics::IgnoreLayerCollision(kProjectileLayer, kProjectileLayer);
        Physics::IgnoreLayerCollision(kMonsterLayer, kMonsterLayer);
        Physics::IgnoreLayerCollision(kWallLayer, kWallLayer);
        RandomStream rng(2024);

        auto* canvas = GameObject::Create("Canvas");
        auto* bag = GameObject::Create("bag", canvas);
        bag->transform().SetLocalPosition({0, -6, 0});
        auto* grid = GameObject::Create("gridBg", bag);
        auto* cells = GameObject::Create("bagGrid", bag);
        auto* equips = GameObject::Create("equipBag", bag);
        auto box = [this](GameObject* o, int layer, Vec3 size, bool trigger = false) {
            o->layer = layer;
            auto* c = o->AddComponent<BoxCollider>();
            c->SetSize(size);
            c->isTrigger = trigger;
            bodies.push_back({o, false, size, layer, trigger});
            return c;
        };
        for (int i = 0; i < 35; ++i) {
            Vec3 p{(i % 5 - 2) * kPitch, (3 - i / 5) * kPitch, 0};
            slotPoints.push_back(p + Vec3{0, -6, 0});
            auto* slot = GameObject::Create("slot", grid);
            slot->transform().SetLocalPosition(p);
            box(slot, kSlotLayer, {0.68f, 0.68f, 0.2f});
            auto* cell = GameObject::Create("cell", cells);
            cell->transform().SetLocalPosition(p);
            box(cell, kBagLayer, {0.68f, 0.68f, 0.2f});
            if (i < 30) {
                auto* eq = GameObject::Create("equipCube", equips);
                eq->transform().SetLocalPosition(p);
                box(eq, kEquipLayer, {0.6f, 0.6f, 0.2f});
            }
        }

        auto* view = GameObject::Create("BattleView");
        auto* enemyParent = GameObject::Create("enemyParent", view);
        auto* bulletParent = GameObject::Create("bulletParent", view);
        for (int i = 0; i < 100; ++i) {
            auto* m = GameObject::Create("monster", enemyParent);
            m->transform().SetPosition({rng.Range(-4.f, 4.f), rng.Range(2.f, 12.f), 0});
            m->layer = kMonsterLayer;
            if (i % 2) {
                box(m, kMonsterLayer, {0.7f, 0.7f, 1});
            } else {
                m->layer = kMonsterLayer;
                m->AddComponent<SphereCollider>()->SetRadius(0.4f);
                bodies.push_back({m, true, {0.4f, 0, 0}, kMonsterLayer, false});
            }
            Hits* h = m->AddComponent<Hits>();
            if (!hits) hits = h;
            monsters.push_back(m);
            monsterPoints.push_back(m->transform().position());
            monsterVelocity.push_back({rng.Range(-0.01f, 0.01f), -0.02f, 0});
        }
        for (int i = 0; i < 296; ++i) {
            auto* p = GameObject::Create("bullet", bulletParent);
            p->transform().SetPosition({rng.Range(-4.f, 4.f), rng.Range(0.f, 12.f), 0});
            float angle = rng.Range(0.f, 360.f);
            p->transform().SetLocalEulerAngles({0, 0, angle});
            box(p, kProjectileLayer, {0.3f, 0.3f, 100}, true);
            velocity.push_back(Quat::Euler({0, 0, angle}) * Vec3{0, 0.1f, 0});
            projectiles.push_back(p);
            projectilePoints.push_back(p->transform().position());
        }
        const Vec3 walls[4][2] = {{{-4.5f, 6, 0}, {0.2f, 13, 2}},
                                  {{4.5f, 6, 0}, {0.2f, 13, 2}},
                                  {{0, 12.5f, 0}, {9, 0.2f, 2}},
                                  {{0, -0.5f, 0}, {9, 0.2f, 2}}};
        for (auto& w : walls) {
            auto* o = GameObject::Create("wall", view);
            o->transform().SetPosition(w[0]);
            box(o, kWallLayer, w[1]);
        }
        PlanOccupancyRays();
    }
    ~Battle() { Engine::Shutdown(); }

    // Where everything that moves goes this frame: projectiles fly, monsters walk
    // down the field; leaving it, each comes back on the other side.
    void Step() {
        auto wrap = [](Vec3 p) {
            if (p.x < -4) p.x += 8;
            if (p.x > 4) p.x -= 8;
            if (p.y < 0) p.y += 12;
            if (p.y > 12) p.y -= 12;
            return p;
        };
        for (size_t i = 0; i < projectilePoints.size(); ++i)
            projectilePoints[i] = wrap(projectilePoints[i] + velocity[i]);
        for (size_t i = 0; i < monsterPoints.size(); ++i)
            monsterPoints[i] = wrap(monsterPoints[i] + monsterVelocity[i]);
    }

    // Their parents sit at the origin: local places are world places.
    void Move() {
        Step();
        for (size_t i = 0; i < projectiles.size(); ++i)
            projectiles[i]->transform().SetLocalPosition(projectilePoints[i]);
        for (size_t i = 0; i < monsters.size(); ++i)
            monsters[i]->transform().SetLocalPosition(monsterPoints[i]);
    }

    // The occupancy rays' origins and masks, worked out once: the bag does not move,
    // and the loop should cost the rays, not the arithmetic that picks them.
    struct OccupancyRay {
        Vec3 origin;
        int mask;
    };
    std::vector<OccupancyRay> occupancy;
    void PlanOccupancyRays() {
        static const int masks[3] = {64, 128, 256};
        static const Vec3 offsets[5] = {
            {0, 0, 0}, {kPitch, 0, 0}, {-kPitch, 0, 0}, {0, kPitch, 0}, {0, -kPitch, 0}};
        for (int r = 0; r < 1500; ++r)
            occupancy.push_back(
                {slotPoints[r % 35] + offsets[(r / 35) % 5] + Vec3{0, 0, -1}, masks[r % 3]});
    }

    // cast(origin, direction, maxDistance, mask) says whether the ray hit.
    template <class Cast>
    void OccupancyRays(Cast&& cast) {
        for (const OccupancyRay& ray : occupancy)
            rayHits += cast(ray.origin, Vec3{0, 0, 1}, 100.f, ray.mask);
    }
    template <class Cast>
    void FreeBounceRays(Cast&& cast) {
        // 500 rays from the first 500 projectiles round, each towards every 7th
        // monster round: r % 296 and (r * 7) % 100, stepped without dividing.
        size_t from = 0, to = 0;
        for (int r = 0; r < 500; ++r) {
            const Vec3 origin = projectilePoints[from];
            rayHits +=
                cast(origin, monsterPoints[to] - origin, Physics::kInfinity, Physics::kAllLayers);
            if (++from == projectilePoints.size()) from = 0;
            if ((to += 7) >= monsterPoints.size()) to -= monsterPoints.size();
        }
    }
    static bool Ours(Vec3 origin, Vec3 dir, float maxDistance, int mask) {
        RaycastHit hit;
        return Physics::Raycast(origin, dir, maxDistance, mask, hit);
    }
    void OccupancyRays() { OccupancyRays(Ours); }
    void FreeBounceRays() { FreeBounceRays(Ours); }
};

// The same scene in Bullet's collision world: boxes and spheres in a dynamic-tree
// broad phase, layers as collision groups (the ignored layer pairs left out of each
// other's masks), closest-hit ray tests and the pair cache's narrow phase for the
// trigger pass.
struct BulletBattle {
    Battle battle;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btCollisionObject*> projectiles, monsters;
    int contacts = 0;

    static btVector3 V(Vec3 v) { return {v.x, v.y, v.z}; }

    BulletBattle() {
        for (const Body& b : battle.bodies) {
            if (b.sphere)
                shapes.push_back(std::make_unique<btSphereShape>(b.size.x));
            else
                shapes.push_back(std::make_unique<btBoxShape>(V(b.size * 0.5f)));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            const Transform& t = b.object->transform();
            Quat q = t.rotation();
            o->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), V(t.position())));
            if (b.trigger)
                o->setCollisionFlags(o->getCollisionFlags() |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
            int group = 1 << b.layer;
            int mask = 0;
            for (int l = 0; l < 32; ++l)
                if (!Physics::GetIgnoreLayerCollision(b.layer, l)) mask |= 1 << l;
            world.addCollisionObject(o.get(), group, mask);
            if (b.layer == kProjectileLayer) projectiles.push_back(o.get());
            if (b.layer == kMonsterLayer) monsters.push_back(o.get());
            objects.push_back(std::move(o));
        }
        world.updateAabbs();
        world.performDiscreteCollisionDetection();
    }

    bool Cast(Vec3 origin, Vec3 dir, float maxDistance, int mask) {
        Vec3 unit = dir.Normalized();
        float reach = std::isfinite(maxDistance) ? maxDistance : 1000.f;  // past the field
        btVector3 from = V(origin), to = V(origin + unit * reach);
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        hit.m_collisionFilterGroup = -1;
        hit.m_collisionFilterMask = mask;
        world.rayTest(from, to, hit);
        return hit.hasHit();
    }

    void Frame() {
        battle.Step();
        for (size_t i = 0; i < projectiles.size(); ++i)
            projectiles[i]->getWorldTransform().setOrigin(V(battle.projectilePoints[i]));
        for (size_t i = 0; i < monsters.size(); ++i)
            monsters[i]->getWorldTransform().setOrigin(V(battle.monsterPoints[i]));
        world.updateAabbs();
        auto cast = [this](Vec3 o, Vec3 d, float m, int mask) { return Cast(o, d, m, mask); };
        battle.OccupancyRays(cast);
        battle.FreeBounceRays(cast);
        // The trigger pass: the pair cache brought up to date, then its narrow phase.
        world.computeOverlappingPairs();
        dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(),
                                             world.getDispatchInfo(), &dispatcher);
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
            contacts += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
    }
};

void BM_BattleFrame(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) {
        battle.Move();
        battle.OccupancyRays();
        battle.FreeBounceRays();
        Physics::RunTriggerPass();
    }
    benchmark::DoNotOptimize(battle.rayHits);
    benchmark::DoNotOptimize(battle.hits->count);
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

void BM_BulletBattleFrame(benchmark::State& state) {
    auto bullet = std::make_unique<BulletBattle>();
    for (auto _ : state) bullet->Frame();
    benchmark::DoNotOptimize(bullet->battle.rayHits);
    benchmark::DoNotOptimize(bullet->contacts);
}
BENCHMARK(BM_BulletBattleFrame)->Unit(benchmark::kMicrosecond);

// The parts of the frame, for finding where the time goes. Repeating identical work
// flatters them (the branch predictor learns it): the frame above is the figure.
void BM_OccupancyRays(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) battle.OccupancyRays();
    benchmark::DoNotOptimize(battle.rayHits);
}
BENCHMARK(BM_OccupancyRays)->Unit(benchmark::kMicrosecond);

void BM_FreeBounceRays(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) battle.FreeBounceRays();
    benchmark::DoNotOptimize(battle.rayHits);
}
BENCHMARK(BM_FreeBounceRays)->Unit(benchmark::kMicrosecond);

void BM_MoveAndTriggerPass(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) {
        battle.Move();
        Physics::RunTriggerPass();
    }
    benchmark::DoNotOptimize(battle.hits->count);
}
BENCHMARK(BM_MoveAndTriggerPass)->Unit(benchmark::kMicrosecond);

void BM_TriggerPassAtRest(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) Physics::RunTriggerPass();
    benchmark::DoNotOptimize(battle.hits->count);
}
BENCHMARK(BM_TriggerPassAtRest)->Unit(benchmark::kMicrosecond);

void BM_RebuildShapes(benchmark::State& state) {
    Battle battle;
    for (auto _ : state) Physics::SyncTransforms();
}
BENCHMARK(BM_RebuildShapes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, {{"BM_BulletBattleFrame", "BM_BattleFrame", 10}});
}
