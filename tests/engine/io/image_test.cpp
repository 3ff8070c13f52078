/*
 * Checks that image bytes decode to RGBA pixels or give an error, and that sprite pictures are
 * found by name in a folder. Images are encoded in memory from known pixels, so the decoded result
 * can be compared with its source. The sprite tests write such images to a temporary folder, which
 * is registered before the first lookup and cleared afterwards.
 */
#include "engine/io/image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/io/sprite_pictures.h"
#include "tests/support/png_bytes.h"

namespace {

void Append(void* context, void* data, int size) {
    // The JPEG writer may hand over its output in several pieces, so each is added to the string
    // passed as context.
    static_cast<std::string*>(context)->append(static_cast<char*>(data), size);
}

// Gives neighbouring pixels different colours and alpha, so swapped channels or rows would show.
// Pixel 1 is 40, 215, 128, 255; up to 6 pixels the steps of 40 stay within a byte.
std::vector<uint8_t> Pattern(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        rgba[i * 4 + 0] = static_cast<uint8_t>(i * 40);
        rgba[i * 4 + 1] = static_cast<uint8_t>(255 - i * 40);
        rgba[i * 4 + 2] = 128;
        rgba[i * 4 + 3] = static_cast<uint8_t>(i % 2 ? 255 : 64);
    }
    return rgba;
}

std::string Png(int w, int h, const std::vector<uint8_t>& rgba) {
    return testpng::Encode(w, h, rgba);
}

TEST(Image, DecodesPngExactly) {
    auto rgba = Pattern(3, 2);
    auto t = engine::DecodeImage(Png(3, 2, rgba));
    ASSERT_TRUE(t) << t.error();
    EXPECT_EQ(t->width, 3);
    EXPECT_EQ(t->height, 2);
    // Pixels with alpha 64 must keep their full colour: pixel 0 stays 0, 255, 128, 64 and is not
    // multiplied by its alpha.
    EXPECT_EQ(t->rgba, rgba);
}

TEST(Image, DecodesJpegToOpaqueRgba) {
    std::vector<uint8_t> rgb(16 * 16 * 3, 200);
    std::string jpeg;
    stbi_write_jpg_to_func(Append, &jpeg, 16, 16, 3, rgb.data(), 95);
    auto t = engine::DecodeImage(jpeg);
    ASSERT_TRUE(t) << t.error();
    EXPECT_EQ(t->width, 16);
    ASSERT_EQ(t->rgba.size(), 16u * 16 * 4);
    // JPEG is lossy, so the grey may be off by a little; the alpha is filled in, as the source has
    // three channels.
    EXPECT_NEAR(t->rgba[0], 200, 3);
    EXPECT_EQ(t->rgba[3], 255);
}

TEST(Image, RefusesOtherOversizedAndDamagedData) {
    std::string png = Png(3, 2, Pattern(3, 2));
    std::string wide =
        Png(engine::kImageMaxSide + 1, 1, std::vector<uint8_t>((engine::kImageMaxSide + 1) * 4, 7));
    std::string huge = png;
    // The width is a big-endian number at byte 16, after the 8-byte signature and the chunk's
    // 4-byte length and 4-byte type. Changing its top byte turns 3 into 0x7f000003.
    huge[16] = 0x7f;  // the header claims a width of two billion
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"gif", "GIF89a\x01\x00\x01\x00"},
        {"text", "{\"not\": \"an image\"}"},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"png header only", png.substr(0, 33)},
        {"too wide", wide},
        {"absurd header", huge},
        {"jpeg marker only", "\xFF\xD8\xFF\xE0"},
    };
    for (auto& [what, bytes] : cases) {
        auto t = engine::DecodeImage(bytes);
        EXPECT_FALSE(t) << what;
        if (!t) {
            EXPECT_EQ(t.error().rfind("image: ", 0), 0u) << t.error();
        }
    }
}

}  // namespace

namespace {

// A folder of sprite pictures: a good one, one that does not decode.
struct SpritePicturesTest : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("sprite_pictures_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The unnamed stream closes at the end of the statement, so the file is complete before it
        // is looked up.
        std::ofstream(dir / "good.png", std::ios::binary) << Png(3, 2, Pattern(3, 2));
        std::ofstream(dir / "bad.png", std::ios::binary) << "\x89PNG\r\n\x1a\nbroken";
        engine::SetSpritePictureFolder(dir.string());
        engine::Log::Clear();
    }
    void TearDown() override {
        engine::ClearSpritePictures();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(SpritePicturesTest, AFileShowsItsPictureAndAnythingElseHasNone) {
    const engine::Texture* good = engine::SpritePicture("good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->width, 3);
    EXPECT_EQ(engine::SpritePicture("good"), good);  // decoded once
    EXPECT_EQ(engine::SpritePicture("missing"), nullptr);
    EXPECT_EQ(engine::SpritePicture("bad"), nullptr);
    // Asked a second time so that the count below shows the failure is logged once, not at every
    // lookup.
    EXPECT_EQ(engine::SpritePicture("bad"), nullptr);
    int warnings = 0;
    for (const auto& line : engine::Log::Lines())
        warnings += line.text.find("bad.png") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // A name never leads out of the folder.
    const std::string outside = dir.filename().string() + "_outside";
    std::ofstream(dir.parent_path() / (outside + ".png"), std::ios::binary)
        << Png(1, 1, Pattern(1, 1));
    // The file exists and holds a valid picture, so a null here comes from refusing the name.
    EXPECT_EQ(engine::SpritePicture("../" + outside), nullptr);
    EXPECT_EQ(engine::SpritePicture(""), nullptr);
    // It lies beside the test's folder, where TearDown doesn't reach.
    std::filesystem::remove(dir.parent_path() / (outside + ".png"));
}

}  // namespace
