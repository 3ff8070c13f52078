// The store adapter's rewarded video over the local ad service: loads and their
// retries, and how a show ends.
#include "engine/ui/widgets.h"
#include "platform/local_reward_video.h"
#include "platform/local_service_keys.h"
#include "platform/sdk_manager.h"
#include "platform/taptap_adapter.h"
#include "tests/platform/platform_test_support.h"

namespace keys = game::local_services;
using game::SDKManager;
using game::TapTapAdapter;

namespace {

struct RewardVideoTest : platformtest::PlatformTest {
    // The cast is unchecked, so SDKManager must hold a TapTapAdapter; each test calls Init()
    // before it first comes here.
    TapTapAdapter& Adapter() {
        return static_cast<TapTapAdapter&>(*SDKManager::Instance()->adapter);
    }
    game::LocalRewardVideo& Ads() {
        return static_cast<game::LocalRewardVideo&>(*Adapter().services().rewardVideo);
    }
    // Shows a video once one is ready; the answers it got.
    std::vector<bool> ShowOnce() {
        // The callback writes into this local by reference, so the answer has to come within the
        // three frames below. Both callers preset kAdAnswerSetting for that; the countdown panel
        // would need about five seconds.
        std::vector<bool> answers;
        EXPECT_TRUE(Adapter().CouldShow());
        Adapter().ShowRewardVideo([&answers](bool r) { answers.push_back(r); }, "复活");
        Frames(3);
        return answers;
    }
};

}  // namespace

TEST_F(RewardVideoTest, AFailedLoadIsRetriedAfterAPauseThatDoublesUpToAMinute) {
    // Set before Init(), because the first load follows from Init() and has to fail as well.
    engine::Settings::Set(keys::kAdLoadSetting, "fail");
    SDKManager::Instance()->Init();
    Frames(2);
    EXPECT_EQ(Ads().loadsAsked(), 1);
    int loads = 1;
    for (double pause : {5.0, 10.0, 20.0, 40.0, 60.0, 60.0}) {
        SCOPED_TRACE(pause);
        // Frames already run have used a little of the pause, so the rest is read back and the
        // steps straddle it: with 4.9 left, 4.8 brings no retry and 5.0 does. Doubling 40 would
        // give 80; the repeated 60 shows the cap holding.
        const double wait = Adapter().retryWait();
        EXPECT_NEAR(wait, pause, 0.2);
        RealSeconds(wait - 0.1);
        EXPECT_EQ(Ads().loadsAsked(), loads) << "retried too early";
        RealSeconds(0.2);
        EXPECT_EQ(Ads().loadsAsked(), ++loads);
        Frames(1);  // its failure arrives
    }
    // Asking for a video during the pause loads at once, and only once.
    RealSeconds(1);
    // Six retries after the first load make 7, and this call asks for the eighth. No frame runs
    // before the second call, so it finds that load still pending.
    EXPECT_FALSE(Adapter().CouldShow());
    EXPECT_FALSE(Adapter().CouldShow());
    EXPECT_EQ(Ads().loadsAsked(), ++loads);
    EXPECT_EQ(Adapter().retryWait(), 0);
    // A load that succeeds brings the pause back to its first length.
    engine::Settings::Set(keys::kAdLoadSetting, "");
    // Outlasts the 60-second cap, so a retry falls due in time even if the pending load fails.
    RealSeconds(61);
    EXPECT_TRUE(Adapter().CouldShow());
    engine::Settings::Set(keys::kAdLoadSetting, "fail");
    engine::Settings::Set(keys::kAdAnswerSetting, "deny");
    ShowOnce();  // its close starts the next load, which fails
    EXPECT_NEAR(Adapter().retryWait(), 5, 0.1);
}

TEST_F(RewardVideoTest, AShowGrantsExactlyWhenTheRewardCameBeforeTheClose) {
    SDKManager::Instance()->Init();
    Frames(2);
    struct Case {
        const char* answer;
        std::vector<bool> want;
    } cases[] = {{"grant", {true}}, {"deny", {false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        engine::Settings::Set(keys::kAdAnswerSetting, c.answer);
        int loads = Ads().loadsAsked();
        EXPECT_EQ(ShowOnce(), c.want);
        EXPECT_EQ(Ads().loadsAsked(), loads + 1) << "the close starts the next load";
        EXPECT_FALSE(Adapter().onADReward) << "the callback is cleared after its one call";
    }
}

TEST_F(RewardVideoTest, TheCountdownPanelGrantsAfterItsSecondsAndItsCloseButtonDoesNot) {
    SDKManager::Instance()->Init();
    Frames(2);
    std::vector<bool> answers;
    Adapter().ShowRewardVideo([&](bool r) { answers.push_back(r); }, "复活");
    ASSERT_NE(Ads().panel(), nullptr);
    // 4.8 and then 0.4 more seconds bracket the five-second countdown: no answer at 4.8, the grant
    // by 5.2.
    RealSeconds(4.8);
    EXPECT_TRUE(answers.empty());
    RealSeconds(0.4);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(Ads().panel(), nullptr);

    Frames(2);
    ASSERT_TRUE(Adapter().CouldShow());
    Adapter().ShowRewardVideo([&](bool r) { answers.push_back(r); }, "复活");
    RealSeconds(1);
    ASSERT_NE(Ads().panel(), nullptr);
    // Pressed one second in, before the countdown can grant; answers still holds the first show's
    // true, so the refusal lands behind it.
    Ads().panel()->Find("closeBtn")->GetComponent<engine::Button>()->onClick.Invoke();
    Frames(2);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}
