// Invites and sharing, dormant as the game ships them: the hidden entry, the tier
// view and the claim of the invite pop-up over its prefab, the share entry points and
// the share result heuristic.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "core/save_local_manager.h"
#include "core/time_manager.h"
#include "core/tip_pop.h"
#include "economy/money_manager.h"
#include "economy/top_grid_manager.h"
#include "engine/base/random.h"
#include "engine/io/user_data.h"
#include "engine/motion/motion_components.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/widgets.h"
#include "menu/main_manager.h"
#include "online/invite_manager.h"
#include "online/share_manager.h"
#include "tests/menu/manager_test_support.h"

using game::InviteManager;
using game::ShareManager;

namespace {

// Fixture for the invite tests. Each test starts with the shipped reward and invite pop-ups under
// Canvas/Pop, an entry made but hidden in the top left grid, and three reward tiers at 3, 10 and
// 20 invites.
struct InviteTest : managertest::ManagerTest {
    InviteManager* invite = nullptr;
    game::MoneyManager* money = nullptr;

    // Set-up order matters: component types are registered before the scene text that names them
    // is built, and the managers are initialised after the scene exists because they work on its
    // objects.
    void SetUp() override {
        ManagerTest::SetUp();
        engine::RegisterUiComponents();
        engine::RegisterMotionComponents();
        ASSERT_TRUE(BuildShipped(R"([{"name": "Canvas", "size": [1080, 2333],
            "children": [{"name": "MainTab", "children": [{"name": "ZhangjieTab", "children": [
                             {"name": "topLeftGrid", "components": [{"type": "Image"}]}]}]},
                         {"name": "Pop", "children": [{"include": "main/reward_pop.json"},
                                                      {"include": "main/invite_pop.json"}]}]}])",
                                 "invite_test.json"));
        game::TipPop::RecordShown(true);
        game::MainManager::Instance()->SetEnabled(false);  // no start-up of its own
        money = game::MoneyManager::Instance();
        money->Init();
        game::TopGridManager::Instance()->InitUI();
        invite = InviteManager::Instance();
        // The scene text above holds no inviteEnter in the top left grid, so the one the tests
        // find at kEnter has to come from this template. It must be set before InitUI and
        // InitInvite run.
        invite->enterTemplate = engine::Find("Canvas/Pop/invitePop/templates/inviteEnter");
        // The table is emptied first so that the tiers are exactly the three inserted below. Their
        // order gives the level the view reports: 3 is level 1, 10 is level 2 and 20 is level 3.
        invite->rewardData = {};
        invite->rewardData.insert(3, {{"钻石", 50}});
        invite->rewardData.insert(10, {{"金币", 500}, {"匕首[碎片]", 5}});
        invite->rewardData.insert(20, {{"钻石", 300}});
        invite->InitUI();
        // The pop-up is handed over and InitInvite called directly. Going through Init would not
        // do, since it leaves invitePop null while sharing is closed, as the first test shows.
        invite->invitePop = engine::Find("Canvas/Pop/invitePop");
        invite->InitInvite();
    }
    // Tip recording is static state shared between tests, so it is switched off and emptied here
    // before the base fixture takes the scene down.
    void TearDown() override {
        game::TipPop::RecordShown(false);
        game::TipPop::ClearShown();
        ManagerTest::TearDown();
    }
    static engine::GameObject* At(const std::string& path) {
        return engine::Find("Canvas/" + path);
    }
    // False for a missing object as well as for one hidden by itself or by a parent. Tests that
    // care about the object's own flag read activeSelf instead.
    static bool Active(const std::string& path) {
        engine::GameObject* o = At(path);
        return o && o->activeInHierarchy();
    }
    static std::string TextAt(const std::string& path) {
        auto* t = At(path) ? At(path)->GetComponent<engine::Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
    // Runs the click listeners directly without asking whether the button is visible. The object
    // and its Button must exist.
    static void Press(const std::string& path) {
        At(path)->GetComponent<engine::Button>()->onClick.Invoke();
    }
    static constexpr const char* kEnter = "MainTab/ZhangjieTab/topLeftGrid/inviteEnter";
    static constexpr const char* kPop = "Pop/invitePop/content/";
};

}  // namespace

TEST_F(InviteTest, TheEntryIsMadeHiddenAndStaysSoWhileSharingIsClosed) {
    ASSERT_NE(At(kEnter), nullptr);
    EXPECT_FALSE(At(kEnter)->activeSelf());
    EXPECT_FALSE(At("MainTab/ZhangjieTab/topLeftGrid")->GetComponent<engine::Image>()->enabled());
    // Sharing is closed for the app id: nothing is bound and the entry stays hidden.
    InviteManager* fresh = invite;
    // Cleared so that a binding made by Init would show; the fixture has already set this field.
    fresh->invitePop = nullptr;
    fresh->Init();
    EXPECT_EQ(fresh->invitePop.get(), nullptr);
    EXPECT_FALSE(At(kEnter)->activeSelf());
}

// The tier shown is the lowest one above the record. The count is capped at that tier for the
// progress text and the fill, and reaching the tier swaps the invite button for the claim button.
TEST_F(InviteTest, TheViewShowsTheTierAfterTheLastClaimed) {
    // One row is a saved record plus an invite count, followed by what the view must show. For
    // record 3 and count 12 the next tier is 10, the second in the table, so the text is "10/10"
    // rather than "12/10", the fill is 1 and the reward can be claimed. The cells number the
    // rewards of that tier, two for tier 10 and one for the others.
    struct Case {
        int32_t record, count;
        int32_t current, level;
        const char* progress;
        float fill;
        bool claimable;
        size_t cells;
    } cases[] = {
        {.record = 3,
         .count = 5,
         .current = 10,
         .level = 2,
         .progress = "5/10",
         .fill = 0.5f,
         .claimable = false,
         .cells = 2},
        {.record = 3,
         .count = 12,
         .current = 10,
         .level = 2,
         .progress = "10/10",
         .fill = 1,
         .claimable = true,
         .cells = 2},
        {.record = 0,
         .count = 0,
         .current = 3,
         .level = 1,
         .progress = "0/3",
         .fill = 0,
         .claimable = false,
         .cells = 1},
        {.record = 10,
         .count = 25,
         .current = 20,
         .level = 3,
         .progress = "20/20",
         .fill = 1,
         .claimable = true,
         .cells = 1},
    };
    for (const Case& c : cases) {
        invite->record = c.record;
        invite->SetInviteView(c.count);
        Frames(1);  // the old cells go at the end of the frame
        std::string what = std::to_string(c.record) + "/" + std::to_string(c.count);
        EXPECT_EQ(invite->current, c.current) << what;
        EXPECT_EQ(invite->level, c.level) << what;
        // The entry is visible while a tier is left to claim, even when the count does not reach
        // it yet; the fixture left it hidden, so SetInviteView is what shows it.
        EXPECT_TRUE(Active(kEnter)) << what;
        EXPECT_EQ(TextAt(std::string(kPop) + "pressCount"), c.progress) << what;
        EXPECT_EQ(TextAt(std::string(kPop) + "desc"),
                  "成功邀请 " + std::to_string(c.current) + " 名好友即可获得奖励")
            << what;
        EXPECT_FLOAT_EQ(At(std::string(kPop) + "press")->GetComponent<engine::Image>()->fillAmount,
                        c.fill)
            << what;
        // The claim and invite buttons exclude each other, and the dot on the entry follows the
        // claim button.
        EXPECT_EQ(At(std::string(kPop) + "receive")->activeSelf(), c.claimable) << what;
        EXPECT_EQ(At(std::string(kPop) + "btn")->activeSelf(), !c.claimable) << what;
        EXPECT_EQ(At(std::string(kEnter) + "/tip")->activeSelf(), c.claimable) << what;
        engine::GameObject* grid = At(std::string(kPop) + "grid");
        // An assertion and not an expectation, because the lines below index into the grid's
        // children.
        ASSERT_EQ(grid->childCount(), c.cells) << what;
        // Tier 10 pays coins and then five dagger fragments, so the fragment mark must be off in
        // the first cell and on in the second, in the order the rewards were inserted.
        if (c.current == 10) {
            EXPECT_FALSE(grid->child(0)->Find("frag")->activeSelf());
            EXPECT_TRUE(grid->child(1)->Find("frag")->activeSelf());
            EXPECT_EQ(grid->child(1)->Find("count")->GetComponent<engine::Text>()->text(), "x5");
        }
    }
    // Every tier claimed: the entry is hidden.
    invite->record = 20;
    // The count of 30 is past the last tier, yet with record 20 there is no higher tier to show,
    // so the record decides and not the count.
    invite->SetInviteView(30);
    EXPECT_FALSE(Active(kEnter));
}

// Walks a player from tier 10 to the last tier. A claim pays the reward, moves the record up to
// the claimed tier and opens the reward pop-up; the moved record is what later views start from.
TEST_F(InviteTest, AClaimGrantsTheTierOnceAndTheLastHidesTheEntry) {
    invite->record = 3;
    // Twelve invites over record 3 make tier 10 claimable.
    invite->SetInviteView(12);
    Press(kEnter);
    EXPECT_TRUE(Active("Pop/invitePop"));
    Press(std::string(kPop) + "receive");
    EXPECT_FLOAT_EQ(money->goldCount, 500);
    EXPECT_EQ(invite->record, 10);
    EXPECT_TRUE(Active("Pop/rewardPop"));
    // A second press before the view is redrawn grants nothing more.
    Press(std::string(kPop) + "receive");
    // Still 500 and not 1000: the claim button is on screen until the redraw, so the claim itself
    // has to refuse a tier already recorded.
    EXPECT_FLOAT_EQ(money->goldCount, 500);

    // The reward pop-up's close redraws the view for the next tier.
    Frames(120);
    Press("Pop/rewardPop/content/closeBtn");
    Frames(1);
    // The record is now 10, so the next tier is 20. Twelve invites fall short of it and the invite
    // button is back.
    EXPECT_EQ(invite->current, 20);
    EXPECT_TRUE(At(std::string(kPop) + "btn")->activeSelf());

    // A count equal to the tier is enough to claim it.
    invite->SetInviteView(20);
    Press(std::string(kPop) + "receive");
    EXPECT_FLOAT_EQ(money->gemCount, 300);
    // With no tier left both the entry and the invite pop-up go, while the reward pop-up stays
    // open to show the gems.
    EXPECT_FALSE(Active(kEnter));
    EXPECT_FALSE(Active("Pop/invitePop"));
    EXPECT_TRUE(Active("Pop/rewardPop"));
}

// The button is pressed once without and once with the waiver. Other shares run their success
// callback at once under the waiver, so the second press makes sure that this does not turn into
// gems here.
TEST_F(InviteTest, TheInviteButtonSendsNothingWaivedOrNot) {
    invite->SetInviteView(0);
    Press(std::string(kPop) + "btn");
    ShareManager::Instance()->SetNoShare();
    Press(std::string(kPop) + "btn");
    EXPECT_FLOAT_EQ(money->gemCount, 0);
    EXPECT_FALSE(Logged(engine::LogLevel::Warning, "分享("));
}

namespace {

// Fixture for the share tests. It needs no shipped scene, just a hidden tip object with a text
// child for TipPop to write to, and it records the tips shown so that tests can read them back.
struct ShareTest : managertest::ManagerTest {
    ShareManager* share = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        engine::RegisterUiComponents();
        game::TipPop::RecordShown(true);
        // Tips recorded before this test would otherwise be counted by Tips.
        game::TipPop::ClearShown();
        auto* tip = Node("tip");
        engine::GameObject::Create("text", tip)->AddComponent<engine::Text>();
        tip->SetActive(false);
        game::TipPop::Instance()->tip = tip;
        share = ShareManager::Instance();
    }
    void TearDown() override {
        game::TipPop::RecordShown(false);
        game::TipPop::ClearShown();
        ManagerTest::TearDown();
    }
    // The app was away for `seconds` since its last save.
    static void AwayFor(int seconds) {
        // The save time is stamped before the clock moves. In the reverse order the stamp would
        // include the move and the time away would come out as zero.
        game::TimeManager::Instance()->offlineTimeStr = game::TimeManager::NowCode();
        engine::Clock::MoveUnbiased(seconds);
    }
    static std::vector<std::string> Tips() {
        std::vector<std::string> out;
        for (const auto& t : game::TipPop::Shown()) out.push_back(t.text);
        return out;
    }
};

}  // namespace

TEST_F(ShareTest, ASharePastTheWaiverGoesToTheStandInAndNothingAnswers) {
    int succeeded = 0, other = 0;
    share->ShareImage([&] { ++succeeded; }, [&] { ++other; }, [&] { ++other; }, "主线战斗结算");
    share->ShareNormal([&] { ++succeeded; }, "扫荡双倍");
    // Gives a late callback time to arrive before the counters are read.
    Frames(60);
    EXPECT_EQ(succeeded + other, 0);
    std::ifstream in(engine::UserData::Folder() + "/shares.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The last two lines are read because the file may already hold shares written earlier. The
    // assertion also keeps the index below from wrapping round on an unsigned size.
    ASSERT_GE(lines.size(), 2u);
    const std::string& first = lines[lines.size() - 2];
    const std::string& second = lines.back();
    EXPECT_NE(first.find(R"("pos":"主线战斗结算")"), std::string::npos) << first;
    EXPECT_NE(second.find(R"("pos":"扫荡双倍")"), std::string::npos) << second;

    // Waived: the success runs before the call returns; the others never.
    share->SetNoShare();
    share->ShareNormal([&] { ++succeeded; }, "扫荡双倍");
    EXPECT_EQ(succeeded, 1);
    share->ShareImage([&] { ++succeeded; }, [&] { ++other; }, [&] { ++other; }, "每日挑战结算");
    EXPECT_EQ(succeeded, 2);
    EXPECT_EQ(other, 0);
}

// The component is placed in the scene and the flag set before a frame has run. A start-up step
// that reset noShare would undo the waiver during the two frames.
TEST_F(ShareTest, AWaiverSetWhileTheSceneStartsSurvivesItsFirstFrame) {
    engine::GameObject* holder = engine::GameObject::Create("Managers");
    auto* placed = holder->AddComponent<ShareManager>();
    placed->SetNoShare();  // the developer panel's set-up, in the same start-up
    Frames(2);
    EXPECT_TRUE(placed->noShare);
}

// Outside the daily challenge a share succeeds after three seconds away and fails below that. Two
// failures in a row make the next share succeed whatever the time, and a success sets the count
// back to 0.
TEST_F(ShareTest, TheHeuristicFailsAtMostTwiceInARow) {
    // The steps run in order and share failCount. The fourth and fifth fail at 0 and 1 seconds,
    // taking the count to 2, so the sixth succeeds although the player was away for 0 seconds.
    struct Step {
        const char* pos;
        int away;
        bool success;
        // Labels a failing expectation; it is not compared with anything the manager reports.
        const char* reason;
        int failCount;
    } steps[] = {
        {"每日挑战结算", 0, true, "每日挑战100%成功", 0},
        {"主线战斗结算", 2, false, "分享时长不足", 1},
        {"扫荡双倍", 3, true, "分享时长足够", 0},
        {"主线战斗结算", 0, false, "分享时长不足", 1},
        {"主线战斗结算", 1, false, "分享时长不足", 2},
        {"主线战斗结算", 0, true, "第3次保底成功", 0},
    };
    share->failRate = 0;  // the draw never fails here
    int succeeded = 0;
    for (const Step& s : steps) {
        AwayFor(s.away);
        game::TipPop::ClearShown();
        int before = succeeded;
        share->FinishShare([&] { ++succeeded; }, s.pos);
        EXPECT_EQ(succeeded - before, s.success ? 1 : 0) << s.reason;
        EXPECT_EQ(share->failCount, s.failCount) << s.reason;
        EXPECT_TRUE(Tips().empty()) << s.reason;  // the tip waits 0.5 s of real time
        // Game time is stopped to prove that the wait for the tip runs on real time. The 31 frames
        // have to outlast the half second, and the scale goes back to 1 for the next step.
        engine::Time::SetTimeScale(0);
        Frames(31);
        engine::Time::SetTimeScale(1);
        EXPECT_EQ(Tips(),
                  std::vector<std::string>{s.success ? "分享成功" : "分享失败，请尝试分享到别的群"})
            << s.reason;
    }
    EXPECT_TRUE(Logged(engine::LogLevel::Log, "分享失败"));

    // Under a seed the draw fails about one share in five, however long the player was away.
    engine::Random::Seed(42);
    share->failRate = 0.2f;
    // About 200 failures are expected in 1000 shares. The spread is near 13, so the bounds of 150
    // and 250 leave roughly four times that on either side.
    int failed = 0;
    for (int i = 0; i < 1000; ++i) {
        // Resetting the count keeps the success after two failures from lowering the rate. It also
        // leaves failCount at 0 or 1 after the share, so the sum is the number of failures.
        share->failCount = 0;
        // Ten seconds is well past the three needed, which leaves the draw as the one cause of
        // failure.
        AwayFor(10);
        share->FinishShare(nullptr, "扫荡双倍");
        failed += share->failCount;
    }
    EXPECT_GT(failed, 150);
    EXPECT_LT(failed, 250);
}

// Draws often enough that missing one of eleven equally likely rows is practically impossible. The
// set reaches eleven only if each row has its own picture, and the two names checked are the ends
// of the run from 5 to 15.
TEST_F(ShareTest, TheTitlesComeFromAllElevenRows) {
    std::set<std::string> pictures;
    for (int i = 0; i < 400; ++i) {
        game::ShareParam p = share->GetShareParam();
        EXPECT_FALSE(p.title.empty());
        pictures.insert(p.picture);
    }
    EXPECT_EQ(pictures.size(), 11u);
    EXPECT_TRUE(pictures.count("wxShareImage5.jpg") && pictures.count("wxShareImage15.jpg"));
}
