/*
 * Renders small scenes into an offscreen picture and checks single pixels of it, so that drawing
 * order, placement and orientation are tested through the real renderer. Each test starts from an
 * empty scene, builds its objects, makes a painter of the screen's size, calls RenderScene once
 * and then reads the painter's surface. Surface rows count down from the top while the engine's
 * screen points count up from the bottom, so points are flipped by the picture's height when
 * passing between the two.
 */
#include <gtest/gtest.h>

#include "app/window/painter.h"
#include "app/window/scene_renderer.h"
#include "engine/io/sprite_pictures.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/screen.h"
#include "online/image_circle.h"

namespace {

// SetUp shuts the engine down before it sets anything up, so a scene left standing by an earlier
// test cannot add to the picture.
struct WorldRenderTest : ::testing::Test {
    void SetUp() override {
        engine::Engine::Shutdown();
        engine::Screen::SetSize(540, 1166);
        engine::SceneManager::CreateScene("World");
    }
    void TearDown() override { engine::Engine::Shutdown(); }
};

struct Rgb {
    Uint8 r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Pitch is in bytes, hence the division by 4: this holds only for surfaces with 32-bit pixels.
// Nothing checks the range, so x and y must lie inside the surface; y runs down from the top.
Rgb PixelAt(SDL_Surface* s, int x, int y) {
    SDL_LockSurface(s);
    Uint32 p = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    SDL_UnlockSurface(s);
    Uint8 r, g, b, a;
    SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
    return {r, g, b};
}

// An exact match with the colour left where nothing is drawn, so even a slightly blended pixel
// counts as drawn.
bool IsBackground(SDL_Surface* s, int x, int y) {
    return PixelAt(s, x, y) == Rgb{18, 22, 30};
}

// Panels and other children stack in the order they are created: a later sibling is drawn over an
// earlier one.
engine::GameObject* Panel(const char* name, engine::GameObject* parent, engine::Vec2 pos,
                          engine::Vec2 size, engine::Color color) {
    auto* o = engine::GameObject::Create(name, parent);
    o->transform().sizeDelta = size;
    o->transform().SetAnchoredPosition(pos);
    o->AddComponent<engine::Image>()->color = color;
    return o;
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
    // For example, a point 500 up in a picture 1166 high is read at row 666.
    int x = static_cast<int>(at.x), y = painter.height() - static_cast<int>(at.y);
    EXPECT_FALSE(IsBackground(painter.surface(), x, y));
    // The other side of the screen, where nothing stands, keeps the background.
    EXPECT_TRUE(IsBackground(painter.surface(), painter.width() - x, y));
}

// A battle stands under the canvas: its monsters are drawn over the backdrop in the
// canvas's order (a later sibling covers them), and they take no presses.
TEST_F(WorldRenderTest, FiguresUnderACanvasAreDrawnInItsOrderAndTakeNoHits) {
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    const engine::Color backdrop{0, 0, 1, 1}, cover{1, 0, 0, 1};
    // Far larger than the screen, so the pixel at (20, 20) near the corner shows the backdrop too.
    engine::GameObject* ground = Panel("ground", canvas, {0, 0}, {4000, 4000}, backdrop);
    auto* monster = engine::GameObject::Create("monster", canvas);
    monster->transform().sizeDelta = {400, 200};
    monster->AddComponent<engine::SkeletonAnimation>()->state().SetAnimation(0, "walk", true);
    // Centred 100 to the right and 200 wide, it spans 0 to 200 from the middle: the right half of
    // the monster's 400. The left half stays visible, which is why the samples are taken on both
    // sides of the centre.
    Panel("cover", canvas, {100, 0}, {200, 200}, cover);
    app::Painter painter(engine::Screen::width(), engine::Screen::height());
    app::RenderScene(painter);
    const int cx = painter.width() / 2, cy = painter.height() / 2;
    const Rgb blue = PixelAt(painter.surface(), 20, 20);
    EXPECT_EQ(blue, (Rgb{0, 0, 255}));
    EXPECT_NE(PixelAt(painter.surface(), cx - 60, cy), blue) << "the monster is drawn";
    EXPECT_EQ(PixelAt(painter.surface(), cx + 60, cy), (Rgb{255, 0, 0})) << "and covered";
    // The point is where the monster was just seen, flipped back to y up, yet the hit goes through
    // to the ground panel behind it.
    EXPECT_EQ(engine::EventSystem::RaycastTop(
                  {static_cast<float>(cx - 60), static_cast<float>(painter.height() - cy)}),
              ground);
}

namespace {

// A round avatar on a canvas, made from a texture red in its top half and blue below.
struct DiscRenderTest : WorldRenderTest {
    // Both belong to the scene and are valid only until TearDown shuts the engine down.
    game::ImageCircle* disc = nullptr;
    engine::Canvas* canvas = nullptr;
    void SetUp() override {
        // Must come first: it shuts the engine down and creates the scene that the canvas is then
        // put in.
        WorldRenderTest::SetUp();
        auto* root = engine::GameObject::Create("Canvas");
        canvas = root->AddComponent<engine::Canvas>();
        auto* node = engine::GameObject::Create("icon", root);
        disc = node->AddComponent<game::ImageCircle>();
        node->transform().SetRectSize({200, 200});
    }
    void TearDown() override {
        engine::Sprites::Clear();
        engine::ClearSpritePictures();
        WorldRenderTest::TearDown();
    }
    // Row 0 is the top of the picture: rows 0 to 3 are red and rows 4 to 7 blue, all opaque.
    static engine::Texture TopRedBottomBlue() {
        engine::Texture t;
        t.width = t.height = 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                t.rgba.insert(t.rgba.end(),
                              {uint8_t(y < 4 ? 255 : 0), 0, uint8_t(y < 4 ? 0 : 255), 255});
        return t;
    }
    // The pixel drawn at a point of the disc's rect, y up from its centre.
    SDL_Color At(app::Painter& painter, float x, float y) {
        // Goes from the rect to the world, then through the canvas to the screen, so the sample
        // follows whatever scale the canvas applies.
        engine::Vec3 world = disc->transform().localToWorld().MultiplyPoint({x, y, 0});
        engine::Vec2 s = canvas->WorldToScreen(world);
        SDL_Surface* surface = painter.surface();
        int px = static_cast<int>(s.x), py = painter.height() - static_cast<int>(s.y);
        SDL_LockSurface(surface);
        Uint32 p = static_cast<Uint32*>(surface->pixels)[py * (surface->pitch / 4) + px];
        SDL_UnlockSurface(surface);
        SDL_Color c;
        SDL_GetRGBA(p, surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};

}  // namespace

TEST_F(DiscRenderTest, AMadeSpriteIsDrawnInTheDiscTheRightWayUp) {
    disc->sprite = engine::Sprites::Create(TopRedBottomBlue(), {.pixels = {{0, 0}, {8, 8}}});
    // The sprite is set after the disc was built, so its mesh is marked for rebuilding before the
    // render.
    disc->SetVerticesDirty();
    app::Painter painter(engine::Screen::width(), engine::Screen::height());
    app::RenderScene(painter);
    // Halfway between the centre and the rim of a disc of radius 100, well clear of the line where
    // red meets blue.
    SDL_Color top = At(painter, 0, 50), bottom = At(painter, 0, -50);
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 50);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 50);
    // Outside the disc, in the rect's corner, the background shows.
    SDL_Color corner = At(painter, 95, 95);
    // (95, 95) is about 134 from the centre, past the radius of 100 but still within the rect, so
    // a plain square image would fail here.
    EXPECT_EQ(corner.r, 18);
    EXPECT_EQ(corner.b, 30);
}
