/*
 * Builds scenes through static shorthands that create an object, place it and return its collider,
 * so a test can go on to turn, resize or disable it before querying. Layer rules are shared static
 * state, reset on both sides of each test.
 */
#pragma once
// Fixture for the physics tests: a clean engine with the colliders registered and
// every layer pair meeting, plus shorthands that place colliders.
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "tests/engine/scene/test_support.h"

namespace physicstest {

struct PhysicsTest : enginetest::EngineTest {
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterPhysicsComponents();
        engine::Physics::ResetLayerCollisions();
    }
    void TearDown() override {
        // The reset in SetUp covers only tests on this fixture; this one keeps pairs ignored by a
        // test from reaching other fixtures in the same process.
        engine::Physics::ResetLayerCollisions();
        EngineTest::TearDown();
    }

    static engine::BoxCollider* Box(const std::string& name, engine::Vec3 pos, engine::Vec3 size,
                                    int layer = 0, bool trigger = false,
                                    engine::GameObject* parent = nullptr) {
        auto* o = engine::GameObject::Create(name, parent);
        o->layer = layer;
        // Local, so with a parent pos is turned and scaled by it.
        o->transform().SetLocalPosition(pos);
        auto* c = o->AddComponent<engine::BoxCollider>();
        // Full edge lengths: size 2 at x = 3 puts the near face at x = 2.
        c->SetSize(size);
        c->isTrigger = trigger;
        return c;
    }
    static engine::SphereCollider* Sphere(const std::string& name, engine::Vec3 pos, float radius,
                                          int layer = 0, bool trigger = false,
                                          engine::GameObject* parent = nullptr) {
        auto* o = engine::GameObject::Create(name, parent);
        o->layer = layer;
        o->transform().SetLocalPosition(pos);
        auto* c = o->AddComponent<engine::SphereCollider>();
        c->SetRadius(radius);
        c->isTrigger = trigger;
        return c;
    }
    // Name of the object hit, "" for none.
    static std::string HitName(engine::Vec3 origin, engine::Vec3 dir, float maxDistance = 100,
                               int mask = -1) {
        engine::RaycastHit hit;
        // The default mask -1 has all 32 bits set, so it admits every layer.
        if (!engine::Physics::Raycast(origin, dir, maxDistance, mask, hit)) return "";
        return hit.gameObject()->name;
    }
};

}  // namespace physicstest
