// The rewarded-ad gate's paths, as one table: ads waived, a ticket where tickets are
// allowed, a video that grants, one that closes early, one that never closes, and
// no video ready.
#include "core/ad_manager.h"

#include "core/audio_manager.h"
#include "economy/money_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/base/time.h"
#include "platform/editor_adapter.h"
#include "platform/local_service_keys.h"
#include "platform/sdk_manager.h"
#include "platform/taptap_adapter.h"
#include "tests/core/core_services_fixture.h"
#include "tests/platform/platform_test_support.h"

namespace keys = game::local_services;
using game::AdManager;

namespace {

// Drives the rewarded-ad gate against local platform services and checks what a request leaves
// behind: whether the reward ran, the tickets, the events sent, the tip, the mask and the music.
// Settings decide beforehand whether a video loads and how it ends; the SDKManager is then
// initialised, and ShowAd is called with a callback that counts its runs. Other tests replay a
// close that comes too late and count the banner requests. SetUp builds the platform first and the
// core services on it, and TearDown takes them down in reverse.
struct AdGateTest : platformtest::PlatformTest, coretest::CoreServices {
    engine::GameObject* mask = nullptr;
    engine::AudioSource* music = nullptr;

    void SetUp() override {
        PlatformTest::SetUp();
        BuildCoreServices();
        mask =
            engine::GameObject::Create("adMask", engine::GameObject::Create("maskParent", canvas));
        // Hidden to begin with, so a visible mask later on can be put down to the gate.
        mask->SetActive(false);
        UseTipTemplate();
        auto* audio = game::AudioManager::Instance();
        music = engine::GameObject::Create("music")->AddComponent<engine::AudioSource>();
        // The gate's muting is read from this source, so it has to be the registered background
        // music, with music allowed.
        audio->bgAudio = music;
        audio->couldMusic = true;
    }
    void TearDown() override {
        ClearCoreServices();
        PlatformTest::TearDown();
    }
};

// The payload is compared as a whole, so the key adPostion has to keep this spelling.
engine::OrderedJson Flags(const char* from, bool noAd, bool noAdTicket) {
    return {{"adPostion", from}, {"noAd", noAd}, {"noAdTicket", noAdTicket}};
}

}  // namespace

TEST_F(AdGateTest, EveryPathOfTheGate) {
    // A waiver comes before a ticket: the 2 tickets stay at 2. A ticket replaces the video where
    // the placement allows it, 1 going to 0, while the sweep keeps its 3 and plays the video. Both
    // cases without a video have the answer "deny", so their reward cannot come from one. When
    // nothing loads the 5 tickets stay, no event is sent and a tip is shown instead.
    struct Case {
        const char* name;
        bool noAd;
        game::AdPlacement placement;
        int tickets;
        const char* load;    // "fail": no video is ever ready
        const char* answer;  // how the video ends: grant, deny, never (the time-out)
        // What the request comes to.
        bool grants;
        int ticketsAfter;
        bool video;   // a video was shown (the music muted meanwhile)
        bool events;  // "adShow" and "adShowEnd" were sent, with these flags:
        bool sentNoAd, sentTicket;
        const char* tip;
    } cases[] = {
        {"waived", true, game::ad_placement::kRevive, 2, "", "deny", true, 2, false, true, true,
         false, nullptr},
        {"last ticket", false, game::ad_placement::kRevive, 1, "", "deny", true, 0, false, true,
         false, true, "剩余免广告次数:0"},
        {"ticket not allowed", false, game::ad_placement::kSweep, 3, "", "grant", true, 3, true,
         true, false, false, nullptr},
        {"no ticket left", false, game::ad_placement::kRevive, 0, "", "grant", true, 0, true, true,
         false, false, nullptr},
        {"closed early", false, game::ad_placement::kRevive, 0, "", "deny", false, 0, true, true,
         false, false, nullptr},
        {"never closes", false, game::ad_placement::kSweep, 0, "", "never", false, 0, true, true,
         false, false, nullptr},
        {"not loaded", false, game::ad_placement::kSweep, 5, "fail", "grant", false, 5, false,
         false, false, false, "广告未加载好"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Both settings are in place before Init and the two frames after it, so the loading
        // already sees them.
        engine::Settings::Set(keys::kAdLoadSetting, c.load);
        engine::Settings::Set(keys::kAdAnswerSetting, c.answer);
        game::SDKManager::Instance()->Init();
        Frames(2);
        auto* gate = AdManager::Instance();
        gate->noAd = c.noAd;
        // Starts at 7 rather than 0, so a grant must add one to the count (8) and a refusal must
        // leave it alone.
        gate->accuAds = 7;
        game::MoneyManager::Instance()->adTicketCount = c.tickets;
        int runs = 0;
        gate->ShowAd([&] { ++runs; }, c.placement);
        if (c.video) {
            EXPECT_TRUE(mask->activeSelf()) << "the mask covers the screen during the video";
            EXPECT_TRUE(music->mute) << "the music is muted during the video";
            EXPECT_EQ(runs, 0);
            bool timesOut = std::string(c.answer) == "never";
            if (timesOut) engine::Time::SetTimeScale(0);  // the wait runs on real time
            // Half a second before the limit the video still counts as open; one more second goes
            // past the limit and closes it.
            RealSeconds(timesOut ? AdManager::kShowTimeoutSeconds - 0.5 : 0.1);
            if (timesOut) {
                EXPECT_TRUE(gate->videoOpen());
                RealSeconds(1);
            }
        }
        EXPECT_FALSE(gate->videoOpen());
        EXPECT_EQ(runs, c.grants ? 1 : 0);
        EXPECT_EQ(gate->accuAds, c.grants ? 8 : 7);
        EXPECT_EQ(game::MoneyManager::Instance()->adTicketCount, c.ticketsAfter);
        EXPECT_FALSE(mask->activeSelf()) << "the screen is usable again";
        EXPECT_FALSE(music->mute) << "the music is back";
        auto flags = Flags(c.placement.from, c.sentNoAd, c.sentTicket);
        // A list of one entry means that the event went out exactly once, also when the video was
        // closed early or timed out.
        EXPECT_EQ(Second("adShow"),
                  c.events ? std::vector{flags} : std::vector<engine::OrderedJson>{});
        EXPECT_EQ(Second("adShowEnd"),
                  c.events ? std::vector{flags} : std::vector<engine::OrderedJson>{});
        EXPECT_EQ(TipsShown(),
                  c.tip ? std::vector<std::string>{c.tip} : std::vector<std::string>{});
    }
}

TEST_F(AdGateTest, ACloseThatComesAfterTheTimeOutIsDropped) {
    engine::Settings::Set(keys::kAdAnswerSetting, "never");
    auto* sdk = game::SDKManager::Instance();
    sdk->Init();
    Frames(2);
    auto& adapter = static_cast<game::TapTapAdapter&>(*sdk->adapter);
    int runs = 0;
    AdManager::Instance()->ShowAd([&] { ++runs; }, game::ad_placement::kRevive);
    // A copy taken while the video is open, so that it can still be called after the time-out,
    // whatever the adapter's own member holds by then.
    game::AdCallback lateClose = adapter.onADReward;
    ASSERT_TRUE(lateClose);
    RealSeconds(AdManager::kShowTimeoutSeconds + 0.5);
    EXPECT_TRUE(Logged("广告播放超时"));
    lateClose(true);  // the service reports the show's close (with its reward) at last
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(AdManager::Instance()->accuAds, 0);
    // The one end event belongs to the time-out; the late close must not send a second.
    EXPECT_EQ(Second("adShowEnd").size(), 1u);
}

TEST_F(AdGateTest, TheBannerIsAskedForAtOnceAndEveryMinuteOfGameTime) {
    struct CountingBanners : game::EditorAdapter {
        int asked = 0;
        void ShowBanerAd(game::AdCallback) override { ++asked; }
    };
    auto counting = std::make_unique<CountingBanners>();
    // Ownership moves to the SDKManager below, so this plain pointer is kept for reading the
    // count.
    CountingBanners* banners = counting.get();
    // The adapter has to be swapped before the first AdManager::Instance() call, because creating
    // the manager already asks for a banner.
    game::SDKManager::Instance()->adapter = std::move(counting);
    AdManager::Instance();
    EXPECT_EQ(banners->asked, 1);
    // Half a second short of the interval there is still one request; the next second crosses it
    // and brings the second.
    RealSeconds(AdManager::kBannerSeconds - 0.5);
    EXPECT_EQ(banners->asked, 1);
    RealSeconds(1);
    EXPECT_EQ(banners->asked, 2);
    engine::Time::SetTimeScale(0);  // the wait stands still with game time
    // Three whole intervals of real time pass with game time stopped, and the count stays at 2.
    RealSeconds(3 * AdManager::kBannerSeconds);
    EXPECT_EQ(banners->asked, 2);
}
