// A battle-like frame for the physics layer: 500 colliders (the bag's 35 slots with
// 35 bag cells and 30 equipment cells, 100 monsters, 296 projectiles and 4 walls),
// projectiles moving every frame, 2,000 ray casts (1,500 occupancy rays along +z,
// length 100, masks 64 / 128 / 256; 500 free-bounce rays from a projectile towards a
// monster, all layers, no length limit) and one trigger pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"

namespace {

using namespace engine;

constexpr float kPitch = 0.685f;
constexpr int kSlotLayer = 6, kEquipLayer = 7, kBagLayer = 8, kWallLayer = 9;
constexpr int kMonsterLayer = 10, kProjectileLayer = 11;

struct Hits : Component {
    int count = 0;
    void OnTriggerEnter(Collider&) override { ++count; }
};

struct Battle {
    std::vector<Vec3> slotPoints;
    std::vector<GameObject*> monsters;
    std::vector<GameObject*> projectiles;
    std::vector<Vec3> velocity;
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
        auto box = [](GameObject* o, int layer, Vec3 size, bool trigger = false) {
            o->layer = layer;
            auto* c = o->AddComponent<BoxCollider>();
            c->SetSize(size);
            c->isTrigger = trigger;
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
            }
            Hits* h = m->AddComponent<Hits>();
            if (!hits) hits = h;
            monsters.push_back(m);
            monsterPoints.push_back(m->transform().position());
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
    }
    ~Battle() { Engine::Shutdown(); }

    void Move() {
        for (size_t i = 0; i < projectiles.size(); ++i) {
            Transform& t = projectiles[i]->transform();
            Vec3 p = t.localPosition() + velocity[i];
            // Leaving the field, a projectile comes back on the other side.
            if (p.x < -4) p.x += 8;
            if (p.x > 4) p.x -= 8;
            if (p.y < 0) p.y += 12;
            if (p.y > 12) p.y -= 12;
            t.SetLocalPosition(p);
            projectilePoints[i] = p;  // the bullet parent sits at the origin
        }
    }

    void OccupancyRays() {
        static const int masks[3] = {64, 128, 256};
        static const Vec3 offsets[5] = {
            {0, 0, 0}, {kPitch, 0, 0}, {-kPitch, 0, 0}, {0, kPitch, 0}, {0, -kPitch, 0}};
        RaycastHit hit;
        for (int r = 0; r < 1500; ++r) {
            Vec3 origin = slotPoints[r % 35] + offsets[(r / 35) % 5] + Vec3{0, 0, -1};
            rayHits += Physics::Raycast(origin, {0, 0, 1}, 100, masks[r % 3], hit);
        }
    }

    void FreeBounceRays() {
        RaycastHit hit;
        for (int r = 0; r < 500; ++r) {
            Vec3 from = projectilePoints[r % projectilePoints.size()];
            Vec3 to = monsterPoints[(r * 7) % monsterPoints.size()];
            rayHits += Physics::Raycast(from, to - from, hit);
        }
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

BENCHMARK_MAIN();
