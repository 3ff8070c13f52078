// A headless run without a user data folder makes one of its own and leaves none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/game_app.h"
#include "engine/io/preferences.h"
#include "engine/io/user_data.h"

namespace {

namespace fs = std::filesystem;

TEST(HeadlessUserDataTest, TheRunsOwnFolderIsRemovedAtTheEndAndANamedOneKept) {
    std::string named = std::getenv("GAME_USER_DATA");
    unsetenv("GAME_USER_DATA");
    app::PrepareHeadless();
    fs::path own = engine::UserData::Folder();
    EXPECT_EQ(own.parent_path(), fs::temp_directory_path());
    EXPECT_EQ(own.filename().string().rfind("bagbattle-run-", 0), 0u) << own;
    EXPECT_TRUE(fs::exists(own / "preferences.json"));  // the privacy agreement is given
    app::FinishHeadless();
    EXPECT_FALSE(fs::exists(own));
    EXPECT_NE(engine::UserData::Folder(), own.string());

    setenv("GAME_USER_DATA", named.c_str(), 1);
    engine::Preferences::Reload();
    app::PrepareHeadless();
    EXPECT_EQ(engine::UserData::Folder(), named);
    app::FinishHeadless();
    EXPECT_TRUE(fs::exists(fs::path(named) / "preferences.json"));
    engine::Preferences::Reload();
}

}  // namespace
