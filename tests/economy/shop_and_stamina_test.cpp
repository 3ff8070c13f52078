/*
 * Checks the shop's weighted draws, cooldowns, free-claim dots and scrolling, and how stamina
 * refills over time. Each test writes the managers' public fields, calls one method or lets frames
 * pass, then reads the fields or scene nodes back. Stamina itself sits in the money manager as
 * tiliCount while its countdown sits in the stamina manager as curReviveTime, so a change to one
 * has to keep the other in step and the tests check the two together. A countdown of -1 means that
 * none is running. Frames are a sixtieth of a second, which is why a wait of 61 stands for one
 * second just passed.
 */
#include <set>

#include "core/time_manager.h"
#include "economy/money_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "engine/io/clock.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "menu/center_manager.h"
#include "tests/menu/manager_test_support.h"

using namespace game;

namespace {

// The stamina sums below rest on a cap of 30 and one point per 300 s. Both are set after the base
// set-up, so they replace whatever it leaves there; changing either means recomputing the expected
// values.
struct ShopAndStaminaTest : managertest::ManagerTest {
    TiliManager* tili = nullptr;
    MoneyManager* money = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        tili = TiliManager::Instance();
        money = MoneyManager::Instance();
        tili->baseTiliMax = 30;
        tili->tiliReviveTime = 300;
    }
};

// Collects the distinct indexes that n random draws give, so a test can compare the whole set.
// With weights {1, 0, 3} index 0 has a chance of 1 in 4, and missing it 400 times running is
// practically impossible.
std::set<int> Draws(const std::vector<float>& weights, int n = 400) {
    std::set<int> seen;
    for (int i = 0; i < n; ++i) seen.insert(ShopManager::Instance()->GetWeightIndex(weights));
    return seen;
}

}  // namespace

// Index 0 doubles as the fallback: four zero weights and an empty list both answer 0, although
// neither has anything to choose. A caller with a possibly empty list must check that before it
// indexes with the result.
TEST_F(ShopAndStaminaTest, WeightedChoiceNeverPicksAZeroWeight) {
    EXPECT_EQ(Draws({0, 5, 5}), (std::set<int>{1, 2}));
    EXPECT_EQ(Draws({0, 0, 0, 0}), std::set<int>{0});
    EXPECT_EQ(Draws({4}), std::set<int>{0});
    EXPECT_EQ(Draws({1, 0, 3}), (std::set<int>{0, 2}));
    EXPECT_EQ(ShopManager::Instance()->GetWeightIndex({}), 0);
}

// WeightIndexAt takes the draw as an argument, so the edges can be tested without chance. An index
// owns the range from the sum before it up to, but not including, the sum with it: for {1, 2, 3}
// that is 0 to 1, 1 to 3 and 3 to 6. A draw of 0 on {0, 5, 5} therefore passes over the empty
// first range and gives 1.
TEST_F(ShopAndStaminaTest, WeightedChoiceBoundaries) {
    struct Case {
        std::vector<float> weights;
        float r;
        int index;
    } cases[] = {
        {{1, 2, 3}, 0, 0},
        {{1, 2, 3}, 0.999f, 0},
        {{1, 2, 3}, 1, 1},
        {{1, 2, 3}, 2.999f, 1},
        {{1, 2, 3}, 3, 2},
        {{1, 2, 3}, 5.999f, 2},
        {{1, 2, 3}, 6, 0},  // a draw equal to the total gives the first index
        {{0, 5, 5}, 0, 1},
        {{0, 5, 5}, 5, 2},
        {{0, 5, 5}, 10, 0},
        {{0, 0, 0, 0}, 0, 0},
        {{4}, 4, 0},
        {{4}, 2, 0},
        {{0.1f, 0.2f, 0.3f}, 0.1f + 0.2f + 0.3f, 0},  // the running sum meets the total
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShopManager::WeightIndexAt(c.weights, c.r), c.index)
            << "weights " << c.weights.size() << " r " << c.r;
}

TEST_F(ShopAndStaminaTest, TheTwoCellBagPieceIsOneOrTwo) {
    std::set<int> seen;
    for (int i = 0; i < 100; ++i) seen.insert(ShopManager::Instance()->GetBagTwoIndex());
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

// OfflineRevive(50) takes 120 down to 70, while 30 runs out and becomes -1 instead of going
// negative. With the time scale at 0 the second that follows still counts, 70 to 69, so the
// cooldown must not be driven by scaled time.
TEST_F(ShopAndStaminaTest, ShopCooldownsLoseTheTimeAwayAndCountOnRealTime) {
    ShopManager* shop = ShopManager::Instance();
    shop->curFreeGemAdTime = 120;
    shop->curFreeGoldAdTime = 30;
    shop->OfflineRevive(50);
    EXPECT_EQ(shop->curFreeGemAdTime, 70);
    EXPECT_EQ(shop->curFreeGoldAdTime, -1);
    EXPECT_EQ(shop->normalDrawFreeTime, -1);  // -1 stays -1
    engine::Time::SetTimeScale(0);
    Frames(61);
    EXPECT_EQ(shop->curFreeGemAdTime, 69);
}

// Of the 1000 s away, 120 finish the running countdown for one point and leave 880. Those hold two
// whole periods of 300 s, hence 13, and the remaining 280 s come off the next period, hence 20.
// The second call is shorter than the countdown, so it just lowers it to 10.
TEST_F(ShopAndStaminaTest, CatchUpCountsWholePeriodsAfterTheRunningCountdown) {
    money->tiliCount = 10;
    tili->curReviveTime = 120;
    tili->OfflineRevive(1000);
    EXPECT_EQ(money->tiliCount, 13);  // 1 + 880 div 300
    EXPECT_EQ(tili->curReviveTime, 20);
    tili->OfflineRevive(10);
    EXPECT_EQ(money->tiliCount, 13);
    EXPECT_EQ(tili->curReviveTime, 10);
}

// The cap limits what regeneration adds, not what the player may hold: 28 stops at 30, but 40
// stays 40 and is not cut back.
TEST_F(ShopAndStaminaTest, CatchUpNeverPassesTheCap) {
    money->tiliCount = 28;
    tili->curReviveTime = -1;
    tili->OfflineRevive(1000000);
    EXPECT_EQ(money->tiliCount, 30);
    EXPECT_EQ(tili->curReviveTime, -1);  // full: no countdown
    money->tiliCount = 40;
    tili->OfflineRevive(1000000);
    EXPECT_EQ(money->tiliCount, 40);
}

// Starts full at 30. The first spend starts a countdown of 2 and the second, one second later,
// leaves it at 1 instead of restarting it. After the next second the count goes from 28 to 29 and
// a new period of 2 begins; two more seconds fill it to 30 and the countdown ends at -1.
TEST_F(ShopAndStaminaTest, SpendingFromFullStartsOnePeriodAndRegenerationRunsOnRealTime) {
    tili->tiliReviveTime = 2;
    ASSERT_TRUE(money->UseMoney("体力", 1, "测试"));
    EXPECT_EQ(tili->curReviveTime, 2);
    Frames(61);
    ASSERT_TRUE(money->UseMoney("体力", 1, "测试"));
    EXPECT_EQ(tili->curReviveTime, 1);  // a running countdown goes on
    engine::Time::SetTimeScale(0);
    Frames(62);
    EXPECT_EQ(money->tiliCount, 29);
    EXPECT_EQ(tili->curReviveTime, 2);  // the next period
    Frames(121);
    EXPECT_EQ(money->tiliCount, 30);
    EXPECT_EQ(tili->curReviveTime, -1);
}

// A point is granted when the time away exceeds the countdown, so exactly 120 s leaves 10 points
// and a countdown of 0. With no countdown the sum is 299 - (-1) = 300: one point for passing the
// countdown, one for the whole period, and a fresh 300.
TEST_F(ShopAndStaminaTest, CatchUpMeasuresTheTimeAwayOnTheGameClock) {
    struct Case {
        const char* what;
        int32_t tili, countdown;
        double away;  // seconds the unmovable clock moves after the save
        int32_t wantTili, wantCountdown;
    } cases[] = {
        {"below the cap", 10, 120, 1000, 13, 20},
        {"shorter than the countdown", 10, 120, 100, 10, 20},
        {"exactly the countdown", 10, 120, 120, 10, 0},
        {"no countdown counts one second more", 10, -1, 299, 12, 300},
        {"at the cap", 30, -1, 1000, 30, -1},
        {"above the cap", 40, -1, 1e6, 40, -1},
        {"a long absence fills the gap only", 5, 50, 10 * 86400.0, 30, -1},
        {"the clock moved back counts nothing", 10, 120, -1000, 10, 120},
    };
    TimeManager* clock = TimeManager::Instance();
    for (const auto& c : cases) {
        SetClock("2026-01-07T12:00:00Z");
        // The stamp has to be taken before the clock moves, because OfflineRevive without an
        // argument works out the absence from it.
        clock->offlineTimeStr = TimeManager::NowCode();
        engine::Clock::MoveUnbiased(c.away);
        money->tiliCount = c.tili;
        tili->curReviveTime = c.countdown;
        tili->OfflineRevive();
        EXPECT_EQ(money->tiliCount, c.wantTili) << c.what;
        EXPECT_EQ(tili->curReviveTime, c.wantCountdown) << c.what;
    }
    // A record never written counts as the longest absence.
    clock->offlineTimeStr = "0";
    money->tiliCount = 0;
    tili->curReviveTime = -1;
    tili->OfflineRevive();
    EXPECT_EQ(money->tiliCount, 30);
    EXPECT_EQ(tili->curReviveTime, -1);
}

// One point spent from full shows the whole period, 300 s as 05:00. Buying 5 on top of 29 gives
// 34, which is over the cap, so the label hides and the countdown stops; two further seconds must
// then change nothing.
TEST_F(ShopAndStaminaTest, TheCountdownLabelShowsBelowTheCapOnly) {
    engine::GameObject* label = engine::GameObject::Create("time");
    auto* text = label->AddComponent<engine::Text>();
    tili->timeText = label;
    ASSERT_TRUE(money->UseMoney("体力", 1, "测试"));
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(text->text(), "05:00");
    Frames(61);
    EXPECT_EQ(text->text(), "04:59");
    money->GetMoney("体力", 5, false, "测试");  // a purchase beyond the cap keeps the surplus
    EXPECT_EQ(money->tiliCount, 34);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ(tili->curReviveTime, -1);
    Frames(120);
    EXPECT_EQ(money->tiliCount, 34);
}

// The wait is the missing points times 300 s, but at least 3600. If that moment falls in the night
// hours the hour becomes 8 and the minutes stay: 01:30 plus one hour is 02:30, moved to 08:30,
// seven hours from now. 23:00 is still allowed.
TEST_F(ShopAndStaminaTest, FullStaminaIsAnnouncedAtLeastAnHourAheadAndNotAtNight) {
    // Night is judged by local time, so the zone has to match the +08:00 of the cases before the
    // wait is computed.
    engine::Settings::Set("time_zone", "+08:00");
    engine::Clock::UseTimeZoneSetting();
    struct Case {
        const char* now;  // local time
        int32_t tili;
        int32_t seconds;
    } cases[] = {
        {"2026-01-07T10:00:00+08:00", 30, 3600},         // full: one hour
        {"2026-01-07T10:00:00+08:00", 29, 3600},         // 300 s is less than an hour
        {"2026-01-07T12:00:00+08:00", 0, 30 * 300},      // full at 14:30
        {"2026-01-07T20:30:00+08:00", 0, 9000},          // full at 23:00
        {"2026-01-07T01:30:00+08:00", 30, 3600 * 7},     // 02:30 moves to 08:30
        {"2026-01-07T06:00:00+08:00", 28, 3600 + 3600},  // 07:00 moves to 08:00
    };
    for (const auto& c : cases) {
        SetClock(c.now);
        money->tiliCount = c.tili;
        EXPECT_EQ(tili->GetTiliFullTime(), c.seconds) << c.now << " stamina " << c.tili;
    }
}

namespace {

// The shop tab's scroll view with its three sections and the tab bar's shop dot.
struct ShopTabTest : managertest::ManagerTest {
    ShopManager* shop = nullptr;
    engine::ScrollRect* scroll = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        engine::GameObject* view = Node("MainTab/ShopTab/scroll/view");
        view->transform().isRect = true;
        view->transform().sizeDelta = {1000, 1000};
        engine::GameObject* content = Node("MainTab/ShopTab/scroll/view/content");
        content->transform().isRect = true;
        content->transform().sizeDelta = {1000, 3000};
        scroll = Node("MainTab/ShopTab/scroll")->AddComponent<engine::ScrollRect>();
        scroll->viewport = view;
        scroll->content = content;
        for (const char* dot :
             {"MainTab/ShopTab/scroll/view/content/dailyShop/grid/1/tip",
              "MainTab/ShopTab/scroll/view/content/goldShop/grid/1/tip",
              "MainTab/ShopTab/scroll/view/content/drawEquip/bg/normal/freeBtn/tip",
              "Down/grid/shop/image/tip"})
            Node(dot)->SetActive(false);
        CenterManager::Instance()->Init();
        shop = ShopManager::Instance();
        shop->Init();
    }
    static bool Dot(const char* path) { return Node(path)->activeSelf(); }
};

}  // namespace

// The tab's dot is lit when at least one of the three claims is open, as the third case shows with
// gold alone. For the box both -1 and 0 count as free.
TEST_F(ShopTabTest, TheShopDotsShowTheFreeClaimsLeft) {
    struct Case {
        bool gemTaken, goldTaken;
        int32_t boxTime;
        bool gem, gold, box, tab;
    } cases[] = {
        {false, false, -1, true, true, true, true},
        {true, true, 0, false, false, true, true},  // at 0 the box is free
        {true, false, 120, false, true, false, true},
        {true, true, 120, false, false, false, false},
    };
    for (const auto& c : cases) {
        shop->hasClaimFreeGem = c.gemTaken;
        shop->hasClaimFreeGold = c.goldTaken;
        shop->normalDrawFreeTime = c.boxTime;
        shop->UpdateTip();
        EXPECT_EQ(Dot("MainTab/ShopTab/scroll/view/content/dailyShop/grid/1/tip"), c.gem);
        EXPECT_EQ(Dot("MainTab/ShopTab/scroll/view/content/goldShop/grid/1/tip"), c.gold);
        EXPECT_EQ(Dot("MainTab/ShopTab/scroll/view/content/drawEquip/bg/normal/freeBtn/tip"),
                  c.box);
        EXPECT_EQ(Dot("Down/grid/shop/image/tip"), c.tab) << c.gemTaken << c.goldTaken << c.boxTime;
    }
}

// Position 1 is the top of the content and 0 the bottom. Twenty frames are 0.33 s, just past the
// 0.3 s move. The three known targets start away from their goal, so a view that stays put fails;
// an unknown name leaves 0.3 as it was.
TEST_F(ShopTabTest, ScrollTargetsMoveTheViewInThreeTenthsOfASecond) {
    struct Case {
        const char* target;
        float from, to;
    } cases[] = {{"每日商店", 0, 1}, {"抽卡", 1, 0.5f}, {"金币", 0.5f, 0}, {"别处", 0.3f, 0.3f}};
    for (const auto& c : cases) {
        scroll->SetVerticalNormalizedPosition(c.from);
        shop->MoveToTarget(c.target);
        Frames(20);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.to, 1e-3f) << c.target;
    }
}
