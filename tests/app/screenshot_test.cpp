#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "app/game_app.h"
#include "app/window/painter.h"
#include "app/window/scene_renderer.h"
#include "app/window/window_app.h"
#include "engine/io/user_data.h"
#include "engine/scene/engine.h"
#include "engine/ui/screen.h"

namespace {

struct ScreenshotTest : ::testing::Test {
    void SetUp() override {
        app::PrepareHeadless();
        engine::Screen::SetSize(1080, 2333);
        ASSERT_TRUE(app::Boot("checks/demo"));
        for (int i = 0; i < 10; ++i) engine::Engine::RunFrame(1.0 / 60);
    }
    void TearDown() override { app::Shutdown(); }
};

// Bright pixels in a box of the picture (y down from the top).
int BrightPixels(SDL_Surface* s, int x0, int y0, int x1, int y1) {
    int n = 0;
    SDL_LockSurface(s);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Uint32 p = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
            Uint8 r, g, b, a;
            SDL_GetRGBA(p, s->format, &r, &g, &b, &a);
            if (r > 200 && g > 200 && b > 200) ++n;
        }
    SDL_UnlockSurface(s);
    return n;
}

}  // namespace

TEST_F(ScreenshotTest, WritesAPictureOfTheScreenWithTheLabelDrawn) {
    // In the run's own folder: test runs of other checkouts share the temporary folder.
    auto file = std::filesystem::path(engine::UserData::Folder()) / "screenshot_test.png";
    std::string error;
    ASSERT_TRUE(app::Screenshot(file.string(), error)) << error;
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1080);
    EXPECT_EQ(png->h, 2333);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    // The title sits 600 units above the centre: its box holds white glyph pixels,
    // and an empty stretch of background below the button holds none.
    int centreY = 2333 / 2;
    EXPECT_GT(BrightPixels(rgba, 240, centreY - 670, 840, centreY - 530), 500);
    EXPECT_EQ(BrightPixels(rgba, 240, centreY + 400, 840, centreY + 500), 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    std::filesystem::remove(file);
}
