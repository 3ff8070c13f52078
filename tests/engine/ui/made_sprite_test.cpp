// Sprites made at run time from a decoded texture: their generated names, their
// pictures, sizes, outer rectangles and pivots.
#include <gtest/gtest.h>

#include "engine/io/sprite_pictures.h"
#include "engine/ui/image.h"

namespace {

engine::Texture Solid(int w, int h) {
    engine::Texture t;
    t.width = w;
    t.height = h;
    t.rgba.assign(size_t(w) * h * 4, 200);
    return t;
}

struct MadeSpriteTest : ::testing::Test {
    void TearDown() override {
        engine::Sprites::Clear();
        engine::ClearSpritePictures();
    }
};

TEST_F(MadeSpriteTest, EachMadeSpriteHasANameOfItsOwnAndTheTexturesPicture) {
    std::string whole = engine::Sprites::Create(Solid(46, 30), {.pixels = {{0, 0}, {46, 30}}});
    std::string other = engine::Sprites::Create(Solid(8, 8), {.pixels = {{0, 0}, {8, 8}}});
    EXPECT_NE(whole, other);
    ASSERT_NE(engine::SpritePicture(whole), nullptr);
    EXPECT_EQ(engine::SpritePicture(whole)->width, 46);
    EXPECT_EQ(engine::SpritePicture(other)->height, 8);
    EXPECT_EQ(engine::Sprites::NativeSize(whole), (engine::Vec2{46, 30}));
    engine::UiRect uv = engine::Sprites::OuterUV(whole);
    EXPECT_EQ(uv.min, (engine::Vec2{0, 0}));
    EXPECT_EQ(uv.max, (engine::Vec2{1, 1}));
    EXPECT_EQ(engine::Sprites::Pivot(whole), (engine::Vec2{0.5f, 0.5f}));
    // A name no picture file can have: the folder is never asked for it.
    EXPECT_NE(whole.find('/'), std::string::npos);
}

TEST_F(MadeSpriteTest, APartOfTheTextureGivesItsShareAndACutBeyondItIsClamped) {
    std::string part =
        engine::Sprites::Create(Solid(40, 20), {.pixels = {{10, 5}, {30, 25}}, .pivot = {0, 1}});
    EXPECT_EQ(engine::Sprites::NativeSize(part), (engine::Vec2{20, 15}));
    engine::UiRect uv = engine::Sprites::OuterUV(part);
    EXPECT_FLOAT_EQ(uv.min.x, 0.25f);
    EXPECT_FLOAT_EQ(uv.min.y, 0.25f);
    EXPECT_FLOAT_EQ(uv.max.x, 0.75f);
    EXPECT_FLOAT_EQ(uv.max.y, 1);
    EXPECT_EQ(engine::Sprites::Pivot(part), (engine::Vec2{0, 1}));
    EXPECT_EQ(engine::Sprites::Pivot("head_default"), (engine::Vec2{0.5f, 0.5f}));
    // Forgotten with the other pictures.
    engine::ClearSpritePictures();
    EXPECT_EQ(engine::SpritePicture(part), nullptr);
}

}  // namespace
