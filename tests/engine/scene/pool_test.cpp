/*
 * Checks that a pool hands out copies of a registered template up to a limit, takes them back
 * inactive and reuses them. The fixture registers an inactive template with a limit of two, and
 * the tests follow instances through Get, Return and destruction.
 */
#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/scene/pool.h"
#include "tests/engine/scene/test_support.h"

namespace {

using engine::GameObject;
using engine::Pool;

struct PoolTest : enginetest::EngineTest {
    GameObject* templ = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        templ = GameObject::Create("DamageText");
        templ->SetActive(false);
        Pool::Register("DamageText", templ, 2);
    }
};

TEST_F(PoolTest, GetMakesFromTheTemplateThenReusesReturnedInstances) {
    GameObject* a = Pool::Get("DamageText", {1, 2, 3});
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, templ);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform().position(), (engine::Vec3{1, 2, 3}));
    GameObject* b = Pool::Get("DamageText", {});
    EXPECT_NE(b, a);
    EXPECT_EQ(Pool::Get("DamageText", {}), nullptr);  // at its limit of two
    Pool::Return(a);
    EXPECT_FALSE(a->activeSelf());
    // The pool is still at its limit, so this succeeds only because a came back; the same object
    // is moved to the new position.
    EXPECT_EQ(Pool::Get("DamageText", {4, 0, 0}), a);
    EXPECT_EQ(a->transform().position().x, 4);
    EXPECT_EQ(Pool::Get("Nothing", {}), nullptr);
    Pool::Return(templ);  // not from a pool: left alone
    EXPECT_FALSE(templ->activeSelf());
}

TEST_F(PoolTest, DelayedReturnWaitsForGameTime) {
    GameObject* a = Pool::Get("DamageText", {});
    Pool::Return(a, 3);
    engine::Time::SetTimeScale(0);
    Frames(600);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(Pool::InUseCount("DamageText"), 1);
    engine::Time::SetTimeScale(1);
    // Three seconds are 180 frames: 179 fall just short and 181 are past it. The 600 frames at
    // scale zero counted for nothing.
    Frames(179);
    EXPECT_TRUE(a->activeSelf());
    Frames(2);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(Pool::FreeCount("DamageText"), 1);
}

TEST_F(PoolTest, DestroyedInstancesLeaveThePool) {
    GameObject* a = Pool::Get("DamageText", {});
    Pool::Get("DamageText", {});
    engine::DestroyImmediate(a);
    // Two were in use. Destroying one without returning it must lower the count, or its place
    // would stay taken and the next Get would give null.
    EXPECT_EQ(Pool::InUseCount("DamageText"), 1);
    EXPECT_NE(Pool::Get("DamageText", {}), nullptr);  // room again for a new one
}

}  // namespace
