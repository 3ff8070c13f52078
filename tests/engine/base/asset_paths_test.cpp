// Where a program finds its assets: beside an installed executable, else the
// checkout it was built from.
#include "engine/base/asset_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct AssetFoldersTest : ::testing::Test {
    fs::path dir;
    const engine::AssetFolders development{"/checkout/assets", "/checkout/build/assets"};
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "asset-folders-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

TEST_F(AssetFoldersTest, AnAssetsFolderBesideTheExecutableHoldsBothKinds) {
    fs::create_directories(dir / "assets" / "scenes");
    auto found = engine::FindAssetFolders(dir.string(), development);
    EXPECT_EQ(found.source, (dir / "assets").string());
    EXPECT_EQ(found.built, (dir / "assets").string());
}

TEST_F(AssetFoldersTest, WithoutOneTheDevelopmentFoldersServe) {
    struct Case {
        const char* what;
        bool assetsIsAFile;
        bool noExecutableFolder;
    } cases[] = {
        {.what = "no assets folder", .assetsIsAFile = false, .noExecutableFolder = false},
        {.what = "assets is a file", .assetsIsAFile = true, .noExecutableFolder = false},
        {.what = "the executable's folder is unknown",
         .assetsIsAFile = false,
         .noExecutableFolder = true},
    };
    for (const auto& c : cases) {
        if (c.assetsIsAFile) std::ofstream(dir / "assets") << "not a folder";
        auto found =
            engine::FindAssetFolders(c.noExecutableFolder ? "" : dir.string(), development);
        EXPECT_EQ(found.source, development.source) << c.what;
        EXPECT_EQ(found.built, development.built) << c.what;
    }
}

TEST(AssetFolders, ATestProgramInTheBuildTreeUsesTheCheckout) {
    EXPECT_EQ(engine::SourceAssets(), GAME_SOURCE_ASSETS);
    EXPECT_EQ(engine::BuiltAssets(), GAME_BUILT_ASSETS);
}

}  // namespace
