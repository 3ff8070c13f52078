// The spot-the-difference game's files and pictures: the pair a level shows, the points
// of a level file, the checks at start-up, and the shipped picture pairs, which differ
// inside each point's hit button and nowhere else.
#include <cmath>
#include <string>
#include <vector>

#include "economy/zhaocha_files.h"
#include "economy/zhaocha_manager.h"
#include "engine/io/image.h"
#include "tests/menu/manager_test_support.h"
#include "tools/zhaocha_pictures/zhaocha_layout.h"

using namespace game;
using zhaocha::Point;

namespace {

// The pair is (level - 1) mod 10 + 1. Level 23 gives 22 mod 10 = 2, so pair 3, and level 20 gives
// pair 10 rather than 0, which would match no numbered file.
TEST(ZhaoChaFiles, LevelsBeyondThePairsCycleThroughThemAgain) {
    struct Case {
        int32_t level, pair;
    } cases[] = {{1, 1}, {9, 9}, {10, 10}, {11, 1}, {20, 10}, {23, 3}};
    for (const Case& c : cases) EXPECT_EQ(zhaocha::PairOfLevel(c.level, 10), c.pair) << c.level;
}

// A plus separates points and an underscore separates x from y, while a minus belongs to its
// number. One bad part refuses the whole text: an empty point at either end, a third number, a
// fraction, a space or a value too large for 32 bits.
TEST(ZhaoChaFiles, PointsAreWholeNumberPairsInFileOrder) {
    auto good = zhaocha::ParsePoints("-300_150+120_-80+0_0");
    ASSERT_TRUE(good) << good.error();
    EXPECT_EQ(*good, (std::vector<Point>{{-300, 150}, {120, -80}, {0, 0}}));
    for (const char* bad :
         {"", "1_2+", "+1_2", "1-2", "1_2_3", "a_1", "1.5_2", " 1_2", "1_", "_2", "99999999999_1"})
        EXPECT_FALSE(zhaocha::ParsePoints(bad)) << bad;
}

TEST(ZhaoChaFiles, TheGameFileNamesAWholeNumberOfPairs) {
    // The fallback of -1 turns a parse failure into a plain mismatch instead of reading an absent
    // value. Extra keys are ignored, but a number in quotes does not pass as a number.
    EXPECT_EQ(zhaocha::ParseTotalLevel(R"({"totalLevel": 10, "other": 1})").value_or(-1), 10);
    for (const char* bad : {R"({"totalLevel": 0})", R"({"totalLevel": 1.5})",
                            R"({"totalLevel": "10"})", R"({"levels": 10})", "[10]", "not json"})
        EXPECT_FALSE(zhaocha::ParseTotalLevel(bad)) << bad;
    EXPECT_EQ(zhaocha::ParseLevelPoints(R"({"points": "1_2"})").value_or(""), "1_2");
    EXPECT_FALSE(zhaocha::ParseLevelPoints(R"({"points": 12})"));
}

// Lists the files as the scene would supply them. Files are numbered from 1 and the lists from 0,
// so levelcfgs[3] is level_4.json.
struct ZhaoChaStartTest : managertest::ManagerTest {
    ZhaoChaManager* game = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        game = ZhaoChaManager::Instance();
        game->gameconfig = "zhaocha/game.json";
        for (int p = 1; p <= 10; ++p) {
            game->levelcfgs.push_back("zhaocha/level_" + std::to_string(p) + ".json");
            game->topSprites.push_back("zhaocha_" + std::to_string(p) + "_top");
            game->downSprites.push_back("zhaocha_" + std::to_string(p) + "_down");
        }
    }
};

TEST_F(ZhaoChaStartTest, TheShippedFilesPassAndABadOneIsOneLocatedError) {
    game->Init();
    EXPECT_TRUE(game->ready());
    EXPECT_EQ(game->gameConfig.totalLevel, 10);

    game->levelcfgs[3] = "zhaocha/missing.json";
    // Clears the log so that the error found below comes from this second Init. Init can be run
    // again and judges the files afresh each time, which the steps here depend on.
    engine::Log::Clear();
    game->Init();
    EXPECT_FALSE(game->ready());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "找不同配置错误: zhaocha/missing.json"));
    // No attempt on a bad file: the entry's action never runs.
    bool shown = false;
    game->EnterGame([&] { shown = true; }, nullptr);
    EXPECT_FALSE(shown);

    game->levelcfgs[3] = "zhaocha/level_4.json";
    // The level file is repaired first, so the error that follows comes from the nine top pictures
    // against ten pairs.
    game->topSprites.pop_back();
    game->Init();
    EXPECT_FALSE(game->ready());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "zhaocha/game.json: totalLevel 10 needs"));
}

TEST_F(ZhaoChaStartTest, ASavedLevelBelowOneReadsOne) {
    game->currentLevel = -4;
    game->Init();
    EXPECT_EQ(game->currentLevel, 1);
}

// Every shipped pair: the same size, every differing pixel within the hit button of some
// point, and every point's button over some differing pixel.
TEST(ZhaoChaPictures, EachPairDiffersInsideEveryHitAreaAndNowhereElse) {
    namespace layout = zhaocha::layout;
    const std::string source = GAME_SOURCE_ASSETS "/zhaocha/";
    // An unreadable file becomes empty text, which the parser refuses, so a missing file ends in
    // the assertion below and not in a crash. The points come from the source assets and the
    // pictures from the built ones.
    auto total = zhaocha::ParseTotalLevel(zhaocha::ReadText(source + "game.json").value_or(""));
    ASSERT_TRUE(total) << total.error();
    for (int p = 1; p <= *total; ++p) {
        SCOPED_TRACE("pair " + std::to_string(p));
        auto level = zhaocha::ParseLevelPoints(
            zhaocha::ReadText(source + "level_" + std::to_string(p) + ".json").value_or(""));
        ASSERT_TRUE(level) << level.error();
        auto points = zhaocha::ParsePoints(*level);
        ASSERT_TRUE(points) << points.error();
        // An empty text means that the layout check has no complaint about the points.
        EXPECT_EQ(layout::CheckPoints(*points), "");
        auto picture = [p](const char* half) {
            const std::string file = std::string(GAME_BUILT_ASSETS "/sprites/zhaocha_") +
                                     std::to_string(p) + "_" + half + ".png";
            return engine::DecodeImage(zhaocha::ReadText(file).value_or(""));
        };
        auto top = picture("top"), down = picture("down");
        ASSERT_TRUE(top) << top.error();
        ASSERT_TRUE(down) << down.error();
        ASSERT_EQ(top->width, layout::kWidth);
        ASSERT_EQ(top->height, layout::kHeight);
        // The loop below reads both pictures at one offset computed from the top one's size, so
        // unequal sizes would read the wrong pixel or run past the end. The assertions stop the
        // test before that.
        ASSERT_EQ(down->width, top->width);
        ASSERT_EQ(down->height, top->height);
        std::vector<int> changed(points->size(), 0);
        int outside = 0;
        // Half the button's size is used as a radius, so the area tested is a circle round the
        // point.
        const float reach = layout::kHitSize / 2.f;
        for (int y = 0; y < top->height; ++y)
            for (int x = 0; x < top->width; ++x) {
                // Four bytes per pixel, row by row: in a picture 100 wide, x = 3 and y = 2 start
                // at byte (200 + 3) x 4 = 812. A difference in one of the four channels is enough
                // to count the pixel as changed.
                const size_t at = (static_cast<size_t>(y) * top->width + x) * 4;
                if (std::equal(&top->rgba[at], &top->rgba[at] + 4, &down->rgba[at])) continue;
                // The pixel's centre as a UI position from the picture's centre, y up.
                const float ux = x + 0.5f - top->width / 2.f, uy = top->height / 2.f - y - 0.5f;
                bool inside = false;
                // The search goes on after a hit, so a pixel within reach of two points counts for
                // both, while it can add at most one to the outside count.
                for (size_t k = 0; k < points->size(); ++k) {
                    const Point& q = (*points)[k];
                    if (std::hypot(ux - q.x, uy - q.y) <= reach) {
                        ++changed[k];
                        inside = true;
                    }
                }
                outside += !inside;
            }
        EXPECT_EQ(outside, 0);
        // More than 100 changed pixels per point are asked for, so a few stray ones do not pass as
        // a difference the player could find.
        for (size_t k = 0; k < changed.size(); ++k) EXPECT_GT(changed[k], 100) << "point " << k + 1;
    }
}

}  // namespace
