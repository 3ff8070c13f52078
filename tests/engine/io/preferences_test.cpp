/*
 * Checks how the Preferences store survives on disk and in which order UserData picks its folder.
 * Both are reached through static functions and keep their state between calls, so the fixture
 * sets a fresh folder, reloads, and undoes both afterwards. The tests set values or put damaged
 * files in the folder, call Reload to read the disk again, and then ask for the values.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/io/preferences.h"
#include "engine/io/user_data.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;
using engine::UserData;

struct PreferencesTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id and the test name keep test runs side by side from touching each other's
        // files.
        dir = fs::temp_directory_path() /
              ("prefs_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        UserData::SetFolder(dir.string());
        // This has to follow SetFolder, so that the values come from the empty folder and not from
        // the test before.
        Preferences::Reload();
        engine::Log::Clear();
    }
    void TearDown() override {
        UserData::ClearFolder();
        Preferences::Reload();
        fs::remove_all(dir);
    }
    // A file that cannot be opened gives an empty text, so a missing file shows up as a failed
    // comparison.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(PreferencesTest, ValuesSurviveAReopenWithTheirKinds) {
    EXPECT_FALSE(Preferences::HasKey("UserPIPG"));
    EXPECT_EQ(Preferences::GetInt("UserPIPG", -1), -1);
    Preferences::SetInt("UserPIPG", 1);
    Preferences::SetFloat("volume", 0.3f);
    Preferences::SetString("name", "行脚老客");
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("UserPIPG"), 1);
    // Exact equality is meant: the stored form has to give back the very same float.
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.3f);
    EXPECT_EQ(Preferences::GetString("name"), "行脚老客");
    EXPECT_EQ(Preferences::GetFloat("UserPIPG", 9), 9);  // an int is not a float
    Preferences::DeleteKey("name");
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("name"));
    EXPECT_TRUE(fs::exists(dir / "preferences.json"));
    EXPECT_FALSE(fs::exists(dir / "preferences.json.tmp"));
}

TEST_F(PreferencesTest, ATornFileFallsBackToTheLastGoodVersion) {
    Preferences::SetInt("firstNotice", 1);
    Preferences::SetInt("ta_firstLogin", 1);  // the version before this one is kept
    // Half of the file is no longer complete JSON, as after a write that was cut short. The backup
    // holds the state after the first SetInt, so firstNotice is found and ta_firstLogin is not.
    std::string full = Read(dir / "preferences.json");
    std::ofstream(dir / "preferences.json", std::ios::trunc) << full.substr(0, full.size() / 2);
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("firstNotice"), 1);
    EXPECT_FALSE(Preferences::HasKey("ta_firstLogin"));  // only the torn write is lost
    EXPECT_FALSE(engine::Log::Lines().empty());
    // Writing again replaces the torn file and keeps the good backup.
    Preferences::SetInt("UserPIPG", 1);
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("firstNotice"), 1);
    EXPECT_EQ(Preferences::GetInt("UserPIPG"), 1);
}

TEST_F(PreferencesTest, AnUnreadableFileWithoutABackupIsKeptAsideBeforeAnyWrite) {
    const char* unreadable[] = {
        "{\"format\": 1, \"values\": {\"UserPIPG\": {\"int\": 1}",  // torn
        "{\"format\": 2, \"values\": {}}",                          // another format
        "{\"format\": 1, \"values\": {\"UserPIPG\": {\"int\": \"1\"}}}",
    };
    for (const char* text : unreadable) {
        // Clears what the round before wrote, since a good version left there could be used as the
        // backup this case must not have.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // Reload reads it.
        std::ofstream(dir / "preferences.json") << text;
        Preferences::Reload();
        EXPECT_FALSE(Preferences::HasKey("UserPIPG")) << text;
        Preferences::SetInt("firstNotice", 1);
        EXPECT_EQ(Read(dir / "preferences.json.bad"), text);
        Preferences::Reload();
        EXPECT_EQ(Preferences::GetInt("firstNotice"), 1) << text;
        // The copy kept aside must outlast the good write and the second reload unchanged.
        EXPECT_EQ(Read(dir / "preferences.json.bad"), text);
    }
    bool told = false;
    for (const auto& line : engine::Log::Lines())
        told = told || line.text.find("kept as " + (dir / "preferences.json.bad").string()) !=
                           std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(PreferencesTest, AnUnfinishedTemporaryFileChangesNothing) {
    Preferences::SetInt("UserPIPG", 1);
    // The temporary file says 0 where the real one says 1, so the result tells which of them was
    // read.
    std::ofstream(dir / "preferences.json.tmp")
        << "{\"format\": 1, \"values\": {\"UserPIPG\": {\"int\": 0";
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("UserPIPG"), 1);
}

TEST_F(PreferencesTest, GarbageWithoutABackupStartsEmptyWithoutCrashing) {
    fs::create_directories(dir);
    for (const char* junk :
         {"", "not json", "[1, 2]", "{\"format\": 1, \"values\": {\"k\": {\"int\": \"x\"}}}"}) {
        std::ofstream(dir / "preferences.json", std::ios::trunc) << junk;
        Preferences::Reload();
        EXPECT_FALSE(Preferences::HasKey("k")) << junk;
    }
    Preferences::SetString("k", "v");
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetString("k"), "v");
}

// Each step takes away or spoils the source that won before, so that the next one shows. With
// neither a usable XDG_DATA_HOME nor HOME, the folder is a relative name built from the app's
// name.
TEST(UserDataFolder, ExplicitThenEnvironmentThenXdgThenHomeUnderTheAppsName) {
    UserData::ClearFolder();
    UserData::SetAppName("some-game");
    ::setenv("GAME_USER_DATA", "/tmp/game-data", 1);
    EXPECT_EQ(UserData::Folder(), "/tmp/game-data");
    ::unsetenv("GAME_USER_DATA");
    ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(UserData::Folder(), "/tmp/xdg/some-game");
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(UserData::Folder(), "/home/player/.local/share/some-game");
    ::unsetenv("HOME");
    EXPECT_EQ(UserData::Folder(), "some-game-user-data");
    UserData::SetAppName("");  // an app that names no folder still gets one
    EXPECT_EQ(UserData::Folder(), "unnamed-app-user-data");
    UserData::SetFolder("/tmp/explicit");
    EXPECT_EQ(UserData::Folder(), "/tmp/explicit");
    UserData::ClearFolder();
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
