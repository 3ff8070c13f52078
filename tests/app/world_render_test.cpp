#include <gtest/gtest.h>

#include "app/window/painter.h"
#include "app/window/scene_renderer.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/camera.h"
#include "engine/ui/screen.h"

namespace {

struct WorldRenderTest : ::testing::Test {
    void SetUp() override {
        engine::Engine::Shutdown();
        engine::Screen::SetSize(540, 1166);
        engine::SceneManager::CreateScene("World");
    }
    void TearDown() override { engine::Engine::Shutdown(); }
};

bool IsBackground(SDL_Surface* s, int x, int y) {
    Uint32 p = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
    return r == 18 && g == 22 && b == 30;
}

}  // namespace

TEST_F(WorldRenderTest, AnimatedWorldObjectsAreDrawnWhereTheMainCameraSeesThem) {
    auto* cam = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    cam->transform().SetPosition({0, 0, -10});
    auto* monster = engine::GameObject::Create("slime");
    monster->transform().SetPosition({2, 0, 0});
    monster->AddComponent<engine::SkeletonAnimation>()->state().SetAnimation(0, "idle", true);
    app::Painter painter(engine::Screen::width(), engine::Screen::height());
    app::RenderScene(painter);
    engine::Vec3 at = cam->WorldToScreenPoint({2, 0, 0});
    int x = static_cast<int>(at.x), y = painter.height() - static_cast<int>(at.y);
    SDL_LockSurface(painter.surface());
    EXPECT_FALSE(IsBackground(painter.surface(), x, y));
    // The other side of the screen, where nothing stands, keeps the background.
    EXPECT_TRUE(IsBackground(painter.surface(), painter.width() - x, y));
    SDL_UnlockSurface(painter.surface());
}
