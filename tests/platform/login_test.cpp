// The store adapter's login outcomes and anti-addiction answer, through the local
// store service; the editor adapter's fixed answers.
#include <sys/stat.h>

#include <fstream>

#include "core/ta_manager.h"
#include "engine/ui/widgets.h"
#include "platform/editor_adapter.h"
#include "platform/local_service_keys.h"
#include "platform/local_store_service.h"
#include "platform/sdk_manager.h"
#include "platform/taptap_adapter.h"
#include "tests/platform/platform_test_support.h"

namespace keys = game::local_services;
using game::SDKManager;
using game::TapTapAdapter;

namespace {

// Drives the login through SDKManager: Start sets the store's mode and initialises the manager,
// Login or HasLogin asks, and Press answers the panel. Frames are stepped in between because the
// store's answers come on later frames.
struct LoginTest : platformtest::PlatformTest {
    int successes = 0;

    // The casts here and in Store are unchecked. They hold only while the manager has a
    // TapTapAdapter whose login service is a LocalStoreLogin.
    TapTapAdapter& Adapter() {
        return static_cast<TapTapAdapter&>(*SDKManager::Instance()->adapter);
    }
    game::LocalStoreLogin& Store() {
        return static_cast<game::LocalStoreLogin&>(*Adapter().services().login);
    }
    void Start(const char* mode) {
        engine::Settings::Set(keys::kLoginSetting, mode);
        SDKManager::Instance()->Init();
    }
    void Login() {
        // A true answer adds 1 and a false one 100. The outcome tests expect 0 after a cancel or
        // failure, which means the callback is not called at all then, not even with false.
        SDKManager::Instance()->Login([this](bool ok) { successes += ok ? 1 : 100; });
        Frames(4);
    }
    void Press(const char* button) {
        ASSERT_NE(Store().panel(), nullptr) << "the login panel is not open";
        Store()
            .panel()
            ->Find(std::string("content/") + button)
            ->GetComponent<engine::Button>()
            ->onClick.Invoke();
        Frames(4);
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

TEST_F(LoginTest, StoredLoginAnswersBeforeTheAntiAddictionAndAnalyticsStart) {
    Start("stored");
    EXPECT_EQ(Adapter().GetUid(), "");
    EXPECT_EQ(Adapter().GetAppId(), engine::Settings::String("app_id"));
    // The two flags start as true, so the test fails if the callback does not run. Inside it they
    // record the state at that moment: the analytics not started and no anti-addiction code logged
    // yet; both follow within the five frames.
    bool answered = false, firstStartedAtAnswer = true, antiAddictionAtAnswer = true;
    SDKManager::Instance()->HasLogin([&](bool ok) {
        answered = ok;
        firstStartedAtAnswer = game::FirstAnalytics().started();
        antiAddictionAtAnswer = Logged("code: 500");
    });
    EXPECT_FALSE(answered) << "the answer comes on a later frame";
    Frames(5);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(firstStartedAtAnswer);
    EXPECT_FALSE(antiAddictionAtAnswer);
    EXPECT_EQ(Adapter().GetUid(), "local-union-0001");
    EXPECT_TRUE(game::FirstAnalytics().started());
    EXPECT_TRUE(Logged("code: 500 error Message:"));
    EXPECT_FALSE(engine::Engine::quitRequested());

    // The stored login is the user's alone, and its token reaches no log.
    struct stat st {};
    ASSERT_EQ(::stat(game::StoredLoginPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    auto stored = game::ReadStoredLogin();
    ASSERT_TRUE(stored);
    for (const auto& line : engine::Log::Lines())
        EXPECT_EQ(line.text.find(stored->accessToken), std::string::npos) << line.text;
}

TEST_F(LoginTest, NoStoredLoginAnswersFalseAndAMalformedOneIsKept) {
    Start("none");
    int answers = 0;
    bool last = true;
    SDKManager::Instance()->HasLogin([&](bool ok) {
        ++answers;
        last = ok;
    });
    Frames(4);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(last);

    engine::Settings::Set(keys::kLoginSetting, "");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // HasLogin looks for it. The JSON is cut short; it must give a false answer and stay in the
    // file byte for byte.
    std::ofstream(game::StoredLoginPath()) << "{\"access_token\": 12";
    SDKManager::Instance()->HasLogin([&](bool ok) { last = ok || last; });
    Frames(4);
    EXPECT_FALSE(last);
    EXPECT_EQ(ReadFile(game::StoredLoginPath()), "{\"access_token\": 12");
    EXPECT_EQ(Adapter().GetUid(), "");
}

TEST_F(LoginTest, InteractiveLoginOutcomes) {
    struct Case {
        const char* mode;
        const char* press;  // the panel's button, or null when no panel is expected
        bool success;
        const char* logged;
    } cases[] = {
        {"none", "loginBtn", true, nullptr},
        {"none", "cancelBtn", false, "encounter exception:80002 message:"},
        {"cancel", nullptr, false, "encounter exception:80002 message:"},
        {"fail 80030", nullptr, false, "encounter exception:80030 message:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + (c.press ? c.press : "-"));
        // GoogleTest has already run SetUp before the first pass, so each pass tears down before
        // it sets up again. Without a new data folder, the login stored by the first case would
        // let a later one succeed without a panel. SetUp does not touch successes, hence the reset
        // by hand.
        TearDown();
        SetUp();
        successes = 0;
        Start(c.mode);
        Login();
        if (c.press) Press(c.press);
        EXPECT_EQ(Store().panel(), nullptr);
        EXPECT_EQ(successes, c.success ? 1 : 0);
        EXPECT_EQ(Adapter().GetUid(), c.success ? "local-union-0001" : "");
        EXPECT_EQ(static_cast<bool>(game::ReadStoredLogin()), c.success);
        EXPECT_EQ(game::FirstAnalytics().started(), c.success);
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
        // Only code 80002 counts as a cancel and logs the extra line. 80030 is an ordinary failure
        // and must not log it.
        bool cancelled = c.logged && std::string(c.logged).find("80002") != std::string::npos;
        EXPECT_EQ(Logged("登录取消"), cancelled);
    }
}

TEST_F(LoginTest, ALoginAfterACancelStartsAgainWithTheStoredLogin) {
    Start("none");
    Login();
    Press("cancelBtn");
    EXPECT_EQ(successes, 0);
    // Meanwhile the store keeps a login (another app of the store, say).
    std::string error;
    // The mode is still "none", yet this login is used: Login tries what is stored before it opens
    // a panel, and the uid is the one written here.
    ASSERT_TRUE(game::WriteStoredLogin({"token-from-elsewhere", "union-77", "x"}, error)) << error;
    Login();
    EXPECT_EQ(Store().panel(), nullptr) << "the stored login was not tried first";
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(Adapter().GetUid(), "union-77");
}

TEST_F(LoginTest, AntiAddictionEndsTheAppForAnyCodeBut500) {
    for (int code : {500, 1030}) {
        SCOPED_TRACE(code);
        TearDown();
        SetUp();
        engine::Settings::Set(keys::kAntiAddictionSetting, std::to_string(code));
        Start("stored");
        // Nobody waits for the login answer here. The anti-addiction check still runs, and its
        // code alone decides whether the app is asked to quit.
        SDKManager::Instance()->HasLogin(nullptr);
        Frames(5);
        EXPECT_TRUE(Logged("code: " + std::to_string(code) + " error Message:"));
        EXPECT_EQ(engine::Engine::quitRequested(), code != 500);
    }
}

TEST_F(LoginTest, EditorAdapterWantsNoLoginAndGrantsAtOnce) {
    game::EditorAdapter editor;
    EXPECT_FALSE(editor.IsCallLogin());
    EXPECT_EQ(editor.GetAppId(), "EditorTest0511");
    EXPECT_EQ(editor.GetUid(), "EditorUser");
    EXPECT_TRUE(editor.CouldShow());
    int granted = 0;
    editor.HasLogin([&](bool ok) { granted += ok; });
    // The editor's Login takes no callback and answers through the manager's OnLoginSuccess. No
    // frame is stepped in this test, so the five grants, one for each request, must come within
    // the calls themselves.
    SDKManager::Instance()->OnLoginSuccess = [&](bool ok) { granted += ok; };
    editor.Login();
    editor.ShowRewardVideo([&](bool ok) { granted += ok; }, "复活");
    editor.ShowInstersVideo([&](bool ok) { granted += ok; });
    editor.ShowBanerAd([&](bool ok) { granted += ok; });
    EXPECT_EQ(granted, 5);
    EXPECT_TRUE(Logged("Editor 播放广告"));
    EXPECT_TRUE(Logged("Editor 播放插屏广告"));
    EXPECT_TRUE(Logged("Editor 播放Banner广告"));
}

TEST_F(LoginTest, TheAdKeyAndTheAnalyticsTokenReachNoLogAndNoServiceFile) {
    const std::string adKey = "adkeyadkeyadkeyadkeyadkeyadkeyadk";
    const std::string token = "analyticstokenanalyticstoken0001";
    engine::Settings::Set("ad_app_key", adKey);
    engine::Settings::Set("analytics_access_token", token);
    Start("stored");
    SDKManager::Instance()->HasLogin(nullptr);
    Frames(5);
    ASSERT_TRUE(game::FirstAnalytics().started());
    game::TAManager::Instance()->Init();
    engine::Settings::Set(keys::kAdAnswerSetting, "grant");
    ASSERT_TRUE(SDKManager::Instance()->CouldShow());
    SDKManager::Instance()->ShowRewardVideo(nullptr, "复活");
    Frames(3);
    std::string seen;
    for (const auto& line : engine::Log::Lines()) seen += line.text + "\n";
    seen += ReadFile(game::LocalFirstAnalytics().path()) +
            ReadFile(game::LocalSecondAnalytics().path());
    // Gives the two searches below their meaning by proving that analytics data is in the gathered
    // text. ReadFile returns an empty string for a file it cannot open, and an empty text would
    // pass both.
    EXPECT_NE(seen.find("loginTimesToday"), std::string::npos);
    EXPECT_EQ(seen.find(adKey), std::string::npos);
    EXPECT_EQ(seen.find(token), std::string::npos);
}
