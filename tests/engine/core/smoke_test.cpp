#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

TEST(Smoke, Boots) {
    auto* o = engine::GameObject::Create("a");
    EXPECT_TRUE(o->activeInHierarchy());
    engine::Engine::RunFrame(1.0 / 60);
    engine::Engine::Shutdown();
}
