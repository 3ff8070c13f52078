/*
 * Checks Settings, which merges four sources, each overriding the one before: the base file, the
 * user file, the environment and values set in code. The fixture writes both files to a temporary
 * folder and names them with SetFiles, and tests that change the environment call Reload
 * afterwards. Keys inside the secret object are read by their plain names, but dumps and logs must
 * not show their values.
 */
#include "engine/io/settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "engine/io/json_record.h"
#include "engine/io/user_data.h"
#include "io_test_support.h"

namespace {

using engine::Settings;

struct SettingsTest : iotest::IoTest {
    iotest::TempFolder folder;
    std::string base, user;
    void SetUp() override {
        IoTest::SetUp();
        base = folder.Write("settings.json", R"({
            "save_service_url": "http://base",
            "app_id": "abc123",
            "channel": "online",
            "retries": 3,
            "developer_panel": false,
            "secret": {"archive_signing_key": "k3y-in-base", "operations_token": "Bearer t0ken"}
        })");
        // Repeats two keys of the base file with other values and adds a secret of its own, so
        // both overriding and merging can be seen.
        user = folder.Write("user.json", R"({"save_service_url": "http://user", "channel": "beta",
                                            "secret": {"user_token": "u-secret"}})");
        Settings::SetFiles(base, user);
    }
    // Environment variables last for the whole process; left set, they would override the files in
    // the next test.
    void TearDown() override {
        unsetenv("GAME_SETTING_CHANNEL");
        unsetenv("GAME_SETTING_ARCHIVE_SIGNING_KEY");
        IoTest::TearDown();
    }
};

// The key channel passes through all four sources: online in the base file, beta in the user file,
// release in the environment and beta again from Set. After the second Reload beta can only come
// from Set, because release would beat the user file.
TEST_F(SettingsTest, LaterSourcesOverrideEarlierOnes) {
    setenv("GAME_SETTING_CHANNEL", "release", 1);
    Settings::Reload();
    EXPECT_EQ(Settings::String("app_id"), "abc123");                 // base file
    EXPECT_EQ(Settings::String("save_service_url"), "http://user");  // user file
    EXPECT_EQ(Settings::String("channel"), "release");               // environment
    Settings::Set("channel", "beta");
    EXPECT_EQ(Settings::String("channel"), "beta");  // code
    Settings::Reload();
    EXPECT_EQ(Settings::String("channel"), "beta");  // an override survives a reload
    EXPECT_FALSE(Settings::Has("missing"));
    EXPECT_EQ(Settings::String("missing", "fallback"), "fallback");
}

TEST_F(SettingsTest, TheUserFileLivesInTheUserDataFolder) {
    iotest::TempFolder data;
    data.Write("settings.json", R"({"channel": "from-user-data"})");
    // Given one path, SetFiles leaves the user file to be found in this folder, so the folder is
    // set first.
    engine::UserData::SetFolder(data.path.string());
    Settings::SetFiles(base);
    EXPECT_EQ(Settings::String("channel"), "from-user-data");
    EXPECT_EQ(Settings::String("app_id"), "abc123");
    engine::UserData::ClearFolder();
}

TEST_F(SettingsTest, TypedReadsAndTheirFallbacks) {
    EXPECT_EQ(Settings::Int("retries"), 3);
    EXPECT_FALSE(Settings::Bool("developer_panel", true));
    for (const char* yes : {"true", "1", "yes", "ON"}) {
        Settings::Set("developer_panel", yes);
        EXPECT_TRUE(Settings::Bool("developer_panel")) << yes;
    }
    Settings::Set("developer_panel", "maybe");
    // The fallback is true here, so a text like maybe that was simply taken as false would be
    // noticed.
    EXPECT_TRUE(Settings::Bool("developer_panel", true));
    Settings::Set("retries", "3.5");
    // 3.5 is not cut down to 3: a text that is not a whole number gives the fallback, while Number
    // still reads it.
    EXPECT_EQ(Settings::Int("retries", -1), -1);
    EXPECT_DOUBLE_EQ(Settings::Number("retries"), 3.5);
    EXPECT_TRUE(LogContains("not true or false"));
}

TEST_F(SettingsTest, SecretsAreNeverLoggedNorShown) {
    setenv("GAME_SETTING_ARCHIVE_SIGNING_KEY", "k3y-from-env", 1);
    Settings::Reload();
    EXPECT_EQ(Settings::String("archive_signing_key"), "k3y-from-env");
    EXPECT_TRUE(Settings::IsSecret("archive_signing_key"));
    EXPECT_TRUE(Settings::IsSecret("user_token"));
    EXPECT_FALSE(Settings::IsSecret("app_id"));
    Settings::Set("operations_token", "Bearer n3w");
    // This value is neither true nor false, so the Bool read below has to warn without quoting it.
    Settings::Set("archive_signing_key", "not-a-bool-k3y");
    Settings::Bool("archive_signing_key");  // a warning about a secret
    std::string dump = Settings::Dump();
    EXPECT_NE(dump.find("archive_signing_key = <secret>"), std::string::npos) << dump;
    EXPECT_NE(dump.find("app_id = abc123"), std::string::npos) << dump;
    EXPECT_EQ(Settings::Shown("operations_token"), "<secret>");
    // These are pieces of the values given by the files, the environment and the code; k3y is part
    // of three of them.
    for (const char* secret : {"k3y", "t0ken", "u-secret", "n3w"}) {
        EXPECT_EQ(dump.find(secret), std::string::npos) << secret;
        EXPECT_FALSE(LogContains(secret)) << secret;
    }
}

TEST_F(SettingsTest, BadFilesAreLoggedAndLeaveTheOtherSources) {
    std::string broken = folder.Write("broken.json", "{\"app_id\": ");
    Settings::SetFiles(broken, user);
    EXPECT_EQ(Settings::String("channel"), "beta");
    EXPECT_FALSE(Settings::Has("app_id"));
    EXPECT_TRUE(LogContains("is not a JSON object"));
    Settings::SetFiles(folder.path.string() + "/absent.json", std::string());
    // SetFiles replaces the earlier files, so the channel of the user file does not linger.
    EXPECT_FALSE(Settings::Has("channel"));
    EXPECT_TRUE(LogContains("cannot read"));
}

// A broken file cannot mark anything as secret, so these names have to count as secret without it.
TEST_F(SettingsTest, TheBuildsKeysStaySecretWhenTheSettingsFileIsBroken) {
    Settings::SetFiles(folder.Write("broken.json", "{\"secret\": {"), std::string());
    const char* keys[] = {"archive_signing_key", "message_signing_key",    "update_signing_key",
                          "operations_token",    "analytics_access_token", "ad_app_key"};
    for (const char* key : keys) {
        std::string env = "GAME_SETTING_" + std::string(key);
        // toupper is undefined for negative values, hence the cast to unsigned char first. As an
        // example, ad_app_key becomes GAME_SETTING_AD_APP_KEY.
        for (auto& ch : env) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        setenv(env.c_str(), "v4lue-from-env", 1);
        Settings::Reload();
        EXPECT_EQ(Settings::String(key), "v4lue-from-env") << key;
        EXPECT_TRUE(Settings::IsSecret(key)) << key;
        EXPECT_EQ(Settings::Shown(key), "<secret>") << key;
        Settings::Int(key);  // a warning that names the key
        Settings::Set(key, "s3t-in-code");
        std::string dump = Settings::Dump();
        EXPECT_EQ(dump.find("v4lue"), std::string::npos) << key;
        EXPECT_EQ(dump.find("s3t"), std::string::npos) << key;
        unsetenv(env.c_str());
    }
    EXPECT_TRUE(LogContains("is not a JSON object"));
    EXPECT_TRUE(LogContains("ad_app_key is not a whole number"));
    EXPECT_FALSE(LogContains("v4lue"));
    EXPECT_FALSE(LogContains("s3t"));
    // Without this check, treating every key as secret would pass the test too.
    EXPECT_FALSE(Settings::IsSecret("app_id"));
}

TEST_F(SettingsTest, ShippedSettingsHoldTheServicesAndMarkTheKeysSecret) {
    Settings::SetFiles(GAME_SOURCE_ASSETS "/settings.json", std::string());
    for (const char* key :
         {"app_id", "channel", "play_mode", "app_version", "save_service_url", "tool_service_url",
          "game_backend_url", "operations_service_url", "message_service_url", "login_service_url",
          "agreement_pages_url", "content_delivery_url", "developer_panel", "time_zone"})
        EXPECT_TRUE(Settings::Has(key)) << key;
    for (const char* key : {"archive_signing_key", "operations_token", "message_signing_key",
                            "update_signing_key", "analytics_access_token", "ad_app_key"})
        EXPECT_TRUE(Settings::IsSecret(key)) << key;
    // Only the length is compared, so a failure prints two numbers and not the key.
    EXPECT_EQ(Settings::String("archive_signing_key").size(), 18u);
}

}  // namespace
