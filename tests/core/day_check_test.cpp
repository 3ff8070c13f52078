// The day rollover, its daily reset, the device-clock check against the network time,
// the midnight poll and the registration stamp, against a scripted time service.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/battle_manager.h"
#include "core/save_local_manager.h"
#include "core/time_manager.h"
#include "core/tool_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/io/http_fake.h"
#include "menu/head_manager.h"
#include "menu/setting_manager.h"
#include "online/nation_match_manager.h"
#include "progression/role_manager.h"
#include "tests/core/core_services_fixture.h"

using engine::DateTime;
using engine::HttpResult;
using game::TimeManager;

namespace {

// The tool_service_url set in SetUp followed by the path of the time request. The fake answers by
// this exact address, so the two have to change together.
constexpr const char* kTimeUrl = "http://tools/tool/ms";

struct DayCheckTest : coretest::CoreServicesTest {
    // Shared with the HTTP layer, so a test can change replies, hold them back or count requests
    // after the transport is installed.
    std::shared_ptr<engine::FakeHttpTransport> fake = std::make_shared<engine::FakeHttpTransport>();
    TimeManager* time = nullptr;
    // The network clock's lead over the unmovable one, in seconds.
    double networkAhead = 0;

    void SetUp() override {
        CoreServicesTest::SetUp();
        UseTipTemplate();
        engine::Settings::Set("tool_service_url", "http://tools");
        // The reply is worked out when the request arrives, so a test changes the clock difference
        // just by setting networkAhead, without registering the route again.
        fake->On("GET", kTimeUrl, [this](const engine::HttpRequest&) {
            int64_t ms = engine::Clock::UnbiasedUtcNow().ToUnixMilliseconds() +
                         static_cast<int64_t>(networkAhead * 1000);
            return HttpResult::FromStatus(200, "{\"res\": " + std::to_string(ms) + "}");
        });
        engine::Http::SetTransport(fake);
        time = TimeManager::Instance();
    }
    // The reply handler captures this fixture, so the HTTP layer is reset before anything else is
    // taken down.
    void TearDown() override {
        engine::Http::Reset();
        CoreServicesTest::TearDown();
    }
    // Puts a fixed reply in place of the one from SetUp; from then on networkAhead has no effect.
    void Answer(HttpResult reply) { fake->On("GET", kTimeUrl, std::move(reply)); }
    // The saved day is yesterday's, so that the next rollover test finds a new day.
    void SavedYesterday() {
        // Days count from 1, so even on 1 January the saved day becomes 0 of the same year, which
        // is still earlier than today.
        DateTime today = engine::Clock::UnbiasedNow();
        time->dayOfYear = today.DayOfYear() - 1;
        time->yearOfYear = today.Year();
    }
    bool SavedToday() const {
        DateTime today = engine::Clock::UnbiasedNow();
        return time->dayOfYear == today.DayOfYear() && time->yearOfYear == today.Year();
    }
};

}  // namespace

// Either condition is enough on its own. Day 5 of 2026 is new after day 360 of 2025 because the
// year is later, and day 9 of 2026 is new after day 3 of 2027 because the day is later. Day 5
// after day 30 of the same year meets neither. The zeros of a new record are earlier than any
// date.
TEST_F(DayCheckTest, ANewDayIsALaterDayOfTheYearOrALaterYear) {
    struct Case {
        const char* today;
        int savedDay, savedYear;
        bool rolls;
    } cases[] = {
        {"2026-01-07T12:00:00Z", 7, 2026, false},  // the same day
        {"2026-01-07T23:59:59Z", 7, 2026, false},  {"2026-01-08T00:00:00Z", 7, 2026, true},
        {"2026-01-05T12:00:00Z", 360, 2025, true},  // across the new year
        {"2026-01-09T12:00:00Z", 3, 2027, true},    // a later day of an earlier year
        {"2026-01-05T12:00:00Z", 30, 2026, false},  // an earlier day of the same year
        {"2026-02-01T12:00:00Z", 0, 0, true},       // a new record
    };
    for (const Case& c : cases) {
        SetClock(c.today);
        time->dayOfYear = c.savedDay;
        time->yearOfYear = c.savedYear;
        // A marker for the daily reset: it drops to 0 when the rollover runs and must stay at 4
        // when it does not.
        game::SettingManager::Instance()->feedbackCount = 4;
        EXPECT_EQ(time->RolloverTest(false), c.rolls) << c.today << " " << c.savedDay;
        EXPECT_EQ(game::SettingManager::Instance()->feedbackCount, c.rolls ? 0 : 4) << c.today;
        if (c.rolls) {
            EXPECT_TRUE(SavedToday()) << c.today;
        }
    }
}

// The limit holds in both directions: 540 s of difference passes and 660 s is refused. The
// callback is how CheckTimeCheat lets its caller go on, so a refused clock shows up as a callback
// that never runs, together with a toast.
TEST_F(DayCheckTest, TheDeviceClockMayBeTenMinutesOffTheNetwork) {
    struct Case {
        double networkAhead;
        bool runs;
    } cases[] = {{9 * 60, true}, {-9 * 60, true}, {11 * 60, false}, {-11 * 60, false}};
    for (const Case& c : cases) {
        networkAhead = c.networkAhead;
        game::TipPop::ClearShown();
        engine::Log::Clear();
        bool ran = false;
        time->CheckTimeCheat([&] { ran = true; });
        // The reply arrives through the frame loop, so the callback cannot be expected straight
        // after the call.
        Frames(2);
        EXPECT_EQ(ran, c.runs) << c.networkAhead;
        EXPECT_TRUE(Logged(engine::LogLevel::Log, "网络时间: ")) << c.networkAhead;
        EXPECT_TRUE(Logged(engine::LogLevel::Log, "本地时间:")) << c.networkAhead;
        if (c.runs) {
            EXPECT_TRUE(TipsShown().empty()) << c.networkAhead;
        } else {
            // Has to be an ASSERT, because the next line reads the first toast and would index an
            // empty list without it.
            ASSERT_EQ(TipsShown(), std::vector<std::string>{"时间异常,请勿修改系统时间"});
            EXPECT_FLOAT_EQ(game::TipPop::Shown()[0].seconds, 1.5f);
        }
    }
}

// Two kinds of failure are kept apart. When no good answer comes, the callback still runs after a
// toast, so a player without a connection is not held up. When the service answers 200 but res is
// not a whole number that fits 64 bits, the callback does not run and no toast appears.
TEST_F(DayCheckTest, AFailedFetchGoesOnAndAnUnreadableReplyStops) {
    struct Case {
        const char* what;
        HttpResult reply;
        bool runs;
        std::vector<std::string> tips;
    } cases[] = {
        {"no connection", HttpResult::ConnectionFailed("refused"), true, {"获取时间失败"}},
        {"a server error", HttpResult::FromStatus(503, "busy"), true, {"获取时间失败"}},
        {"no res", HttpResult::FromStatus(200, R"({"time": 1})"), false, {}},
        {"a fraction", HttpResult::FromStatus(200, R"({"res": 1.5})"), false, {}},
        {"not digits", HttpResult::FromStatus(200, R"({"res": "12ab"})"), false, {}},
        {"not JSON", HttpResult::FromStatus(200, "<html>"), false, {}},
        {"beyond 64 bits",
         HttpResult::FromStatus(200, R"({"res": 99999999999999999999})"),
         false,
         {}},
    };
    for (const Case& c : cases) {
        Answer(c.reply);
        game::TipPop::ClearShown();
        engine::Log::Clear();
        bool ran = false;
        time->CheckTimeCheat([&] { ran = true; });
        Frames(2);
        EXPECT_EQ(ran, c.runs) << c.what;
        EXPECT_EQ(TipsShown(), c.tips) << c.what;
        if (c.runs) {
            EXPECT_TRUE(Logged(engine::LogLevel::Warning, "Error: ")) << c.what;
            EXPECT_FLOAT_EQ(game::TipPop::Shown()[0].seconds, 1.f);
        }
    }
}

TEST_F(DayCheckTest, ATimeServiceThatNeverAnswersCountsAsFailedAfterThirtySeconds) {
    // Requests go out but get no reply, which leaves only the time limit to end the wait. At 29.5
    // s the check is still pending; one second later it has ended in the same way as a failed
    // connection.
    fake->Hold(true);
    bool ran = false;
    time->CheckTimeCheat([&] { ran = true; });
    RunFor(29.5);
    EXPECT_FALSE(ran);
    RunFor(1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(TipsShown(), std::vector<std::string>{"获取时间失败"});
}

// CheckDay(true) asks for the network time first and rolls over only from its reply, so a wrong
// clock blocks the new day. CheckDay(false) rolls over within the call.
TEST_F(DayCheckTest, TheDayCheckOfAStartOrAReturnWaitsForTheTimeCheckAndPushes) {
    auto* saves = game::SaveLocalManager::Instance();
    // The record must exist before the checks, since the pushing form writes the reset values into
    // curSave.
    saves->InitSaveData();
    SavedYesterday();
    networkAhead = 11 * 60;
    time->CheckDay(true);
    Frames(2);
    EXPECT_FALSE(SavedToday());  // the clock is off: no rollover this time

    networkAhead = 0;
    // Gives the reset something to clear, so the 0 read from the record afterwards comes from this
    // rollover.
    game::ZhangjieManager::Instance()->curRaidCount = 2;
    time->CheckDay(true);
    EXPECT_FALSE(SavedToday());  // not before the reply
    Frames(2);
    EXPECT_TRUE(SavedToday());
    EXPECT_EQ(saves->curSave.curRaidCount, 0);  // written into the record for the push

    // The midnight form runs at once, without a request.
    SavedYesterday();
    // Comparing the number of requests before and after proves that the midnight form asked for no
    // time.
    size_t asked = fake->requests().size();
    game::ZhangjieManager::Instance()->curRaidCount = 2;
    time->CheckDay(false);
    EXPECT_TRUE(SavedToday());
    EXPECT_EQ(fake->requests().size(), asked);
    EXPECT_EQ(saves->curSave.curRaidCount, 0);  // the record still holds the reset of before
    EXPECT_EQ(game::ZhangjieManager::Instance()->curRaidCount, 0);
}

// Runs the reset one step at a time and compares the state before and after each. This pins the
// order of the steps and also which state each one may touch, so moving a reset into another step
// fails here even if the final state is the same.
TEST_F(DayCheckTest, TheDailyResetRunsItsStepsInOrder) {
    auto* saves = game::SaveLocalManager::Instance();
    saves->InitSaveData();
    auto* tili = game::TiliManager::Instance();
    auto* shop = game::ShopManager::Instance();
    auto* dungeon = game::DungeonManager::Instance();
    auto* nation = game::NationMatchManager::Instance();
    auto* head = game::HeadManager::Instance();
    SetClock("2026-01-05T12:00:00Z");  // a Monday
    // From here down to the frame lists, fields get values the reset has to change, with -1 for
    // allowances that it refills. A field left at its reset value would make its step look as if
    // it did nothing.
    tili->gemRemainCount = tili->adRemainCount = -1;
    shop->remainFreeGemCount = shop->remainFreeGoldCount = -1;
    shop->hasClaimFreeGem = shop->hasClaimFreeGold = true;
    shop->hasClaimNormalAdBox = shop->hasClaimGaojiAdBox = true;
    shop->curDailyRefreshCount = 2;
    shop->dailySaleList->push_back("金币_1000_钻石_1");
    game::ZhangjieManager::Instance()->curRaidCount = 2;
    game::BattleManager::Instance()->doubleSettleCount = -1;
    dungeon->curDcJifen = dungeon->curDailyChallengeCount = dungeon->curGoldChallengeCount = 3;
    dungeon->hasFreeDcCount = dungeon->hasFreeGoldChallengeCount = false;
    dungeon->claimDcRewardState = std::vector<bool>{true, true, false, true};
    game::RoleManager::Instance()->roleLevelAdCount =
        game::RoleManager::Instance()->roleStarAdCount = 2;
    game::SettingManager::Instance()->feedbackCount = 2;
    head->prvinceCount = 1;
    nation->curNationChallengeCount = nation->todayEequipRefreshCount = 2;
    nation->nationMaxWave = 9;
    nation->nationHasPass = nation->hasShowNationEnterTip = true;
    nation->hasFreeNationChallengeCount = false;
    head->frameId = "金框";
    head->recordHeadFramePress->insert("金框", 1);
    head->recordHeadFrameReward->push_back("金框");
    // Puts the used values, such as the raid count of 2, into the record. The record probe
    // therefore changes only when the last step writes the reset values over them.
    saves->WriteSaveData();

    // Each probe reads what one step resets.
    struct Probe {
        const char* name;
        // The readers refer to the managers by reference and are called afresh around each step,
        // so they return the current state and not a copy from setup.
        std::function<std::string()> read;
    };
    auto b = [](bool v) { return std::string(v ? "1" : "0"); };
    std::vector<Probe> probes = {
        {"stamina",
         [&] {
             return std::to_string(tili->gemRemainCount) + std::to_string(tili->adRemainCount);
         }},
        {"shop",
         [&] {
             return std::to_string(shop->remainFreeGemCount) +
                    std::to_string(shop->remainFreeGoldCount) + b(shop->hasClaimFreeGem) +
                    b(shop->hasClaimFreeGold) + b(shop->hasClaimNormalAdBox) +
                    b(shop->hasClaimGaojiAdBox) + std::to_string(shop->curDailyRefreshCount) +
                    std::to_string(shop->dailySaleList->size());
         }},
        {"sweeps", [] { return std::to_string(game::ZhangjieManager::Instance()->curRaidCount); }},
        {"double claims",
         [] { return std::to_string(game::BattleManager::Instance()->doubleSettleCount); }},
        {"challenges",
         [&] {
             // With the values above this reads 333001101: three counts of 3, two free tries
             // already used, then one digit for each of the four reward flags. Joining them into
             // one text lets a single comparison notice a change in any of them.
             std::string s = std::to_string(dungeon->curDcJifen) +
                             std::to_string(dungeon->curDailyChallengeCount) +
                             std::to_string(dungeon->curGoldChallengeCount) +
                             b(dungeon->hasFreeDcCount) + b(dungeon->hasFreeGoldChallengeCount);
             for (bool v : *dungeon->claimDcRewardState) s += b(v);
             return s;
         }},
        {"roles",
         [] {
             auto* r = game::RoleManager::Instance();
             return std::to_string(r->roleLevelAdCount) + std::to_string(r->roleStarAdCount);
         }},
        {"feedback",
         [] { return std::to_string(game::SettingManager::Instance()->feedbackCount); }},
        {"regions", [&] { return std::to_string(head->prvinceCount); }},
        {"national",
         [&] {
             return std::to_string(nation->curNationChallengeCount) +
                    std::to_string(nation->todayEequipRefreshCount) +
                    std::to_string(nation->nationMaxWave) + b(nation->nationHasPass) +
                    b(nation->hasShowNationEnterTip) + b(nation->hasFreeNationChallengeCount);
         }},
        {"frames",
         [&] {
             return head->frameId + std::to_string(head->recordHeadFramePress->size()) +
                    std::to_string(head->recordHeadFrameReward->size());
         }},
        {"record", [&] { return std::to_string(saves->curSave.curRaidCount); }},
    };
    // The complete set of probes whose text changes in that step. An empty set means the step must
    // leave all the probed state alone, as the shop update does after the shop has already been
    // reset. The save comes last so that the record holds the results of the steps before it.
    struct Expected {
        const char* step;
        std::set<std::string> changes;
    } expected[] = {
        {"TiliManager", {"stamina"}},         {"ShopManager", {"shop"}},
        {"ZhangjieManager", {"sweeps"}},      {"BattleManager", {"double claims"}},
        {"DungeonManager", {"challenges"}},   {"RoleManager", {"roles"}},
        {"SettingManager", {"feedback"}},     {"HeadManager", {"regions"}},
        {"NationMatchManager", {"national"}}, {"Monday", {"frames"}},
        {"ShopManager.UpdateShop", {}},       {"SaveLocalManager.SaveAsJSON", {"record"}},
    };
    std::vector<TimeManager::RefreshStep> steps = time->RefreshSteps(true);
    // An ASSERT, because the loop below indexes expected by the position of the step.
    ASSERT_EQ(steps.size(), std::size(expected));
    for (size_t k = 0; k < steps.size(); ++k) {
        // Taken again for each step, as the changes of earlier steps stay in place and must not be
        // counted against a later one.
        std::vector<std::string> before;
        for (const Probe& p : probes) before.push_back(p.read());
        steps[k].run();
        std::set<std::string> changed;
        for (size_t i = 0; i < probes.size(); ++i)
            if (probes[i].read() != before[i]) changed.insert(probes[i].name);
        // Wrapping the expected name in std::string makes this compare the text and not a pointer.
        EXPECT_EQ(steps[k].name, std::string(expected[k].step));
        EXPECT_EQ(changed, expected[k].changes) << steps[k].name;
    }
    EXPECT_EQ(head->frameId, "默认");
    // The saved list is not cleared in place: the record written before keeps its own.
    EXPECT_EQ(*dungeon->claimDcRewardState, std::vector<bool>(4, false));
}

// What counts is the weekday on which the reset runs, not whether a Monday has passed. The rows
// are a Tuesday, the last second of a Sunday and the first of a Monday, and only the last clears
// the frames.
TEST_F(DayCheckTest, OnlyARolloverFoundOnAMondayClearsTheWeeksFrames) {
    auto* head = game::HeadManager::Instance();
    for (const char* day :
         {"2026-01-06T12:00:00Z", "2026-01-11T23:59:59Z", "2026-01-12T00:00:00Z"}) {
        SetClock(day);
        head->frameId = "金框";
        head->recordHeadFramePress->insert("金框", 1);
        // Calls the reset directly, without comparing days, so the saved day plays no part in
        // these rows.
        time->Refresh(false);
        bool monday = std::string(day).starts_with("2026-01-12");
        EXPECT_EQ(head->frameId, monday ? "默认" : "金框") << day;
        EXPECT_EQ(head->recordHeadFramePress->empty(), monday) << day;
    }
}

// The poll acts only while the clock's seconds read 1, from 00:00:01.000 up to but not including
// 00:00:02.000. The second that starts at midnight itself is left out.
TEST_F(DayCheckTest, TheMidnightPollTakesOnlyTheFirstSecondAfterMidnight) {
    struct Case {
        const char* at;
        bool rolls;
    } cases[] = {
        {"2026-01-08T00:00:00.900Z", false},
        {"2026-01-08T00:00:01.000Z", true},
        {"2026-01-08T00:00:01.999Z", true},
        {"2026-01-08T00:00:02.000Z", false},
    };
    for (const Case& c : cases) {
        // Set again for every row, because a rollover saves day 8. Without this the last row would
        // be refused for having no new day rather than for its time.
        time->dayOfYear = 7;
        time->yearOfYear = 2026;
        SetClock(c.at);
        time->PollMidnight();
        EXPECT_EQ(SavedToday(), c.rolls) << c.at;
    }
    EXPECT_TRUE(fake->requests().empty());  // no time check at midnight
}

TEST_F(DayCheckTest, ASkippedSecondLeavesTheRolloverToTheReturn) {
    auto* tools = engine::GameObject::Create("Managers")->AddComponent<game::ToolManager>();
    time->dayOfYear = 7;
    time->yearOfYear = 2026;
    // Neither sample falls into the poll's window: the first reads 0.990 s and the second, 1.02 s
    // later, reads 2.010 s. The day is then still open until OfflineAction checks it.
    SetClock("2026-01-08T00:00:00.990Z");
    time->PollMidnight();
    engine::Clock::Move(1.02);  // the next sample reads 00:00:02
    time->PollMidnight();
    EXPECT_FALSE(SavedToday());
    tools->OfflineAction();
    Frames(2);
    EXPECT_TRUE(SavedToday());
}

// OfflineAction takes the time since offlineTimeStr off the running timers, but only after the
// time check has passed. Being away for 300 s turns 700 into 400, while a clock 11 minutes off
// leaves 700.
TEST_F(DayCheckTest, TheReturnCatchesUpTheTimeAwayUnlessTheClockIsOff) {
    auto* saves = game::SaveLocalManager::Instance();
    saves->InitSaveData();
    auto* tools = engine::GameObject::Create("Managers")->AddComponent<game::ToolManager>();
    auto* shop = game::ShopManager::Instance();
    struct Case {
        double networkAhead;
        bool newDay;
        int left;
    } cases[] = {
        {0, false, 400},
        {11 * 60, false, 700},
        // A new day's reset writes the record first; the time away is kept all the same.
        {0, true, 400},
    };
    for (const Case& c : cases) {
        networkAhead = c.networkAhead;
        if (c.newDay)
            SavedYesterday();
        else
            time->dayOfYear = engine::Clock::UnbiasedNow().DayOfYear();
        time->yearOfYear = engine::Clock::UnbiasedNow().Year();
        shop->curFreeGemAdTime = 700;
        // The stamp must be taken before the clock moves, as the difference between the two is the
        // time away.
        time->offlineTimeStr = TimeManager::NowCode();
        engine::Clock::Move(300);
        tools->OfflineAction();
        Frames(3);
        EXPECT_EQ(shop->curFreeGemAdTime, c.left) << c.networkAhead << " " << c.newDay;
    }
}

// Unlike the clock check, this one treats a reply without res as a failed fetch: it shows the
// toast and falls back to the unmovable clock. The number is accepted both as JSON text and as a
// JSON number.
TEST_F(DayCheckTest, TheRegistrationStampTakesTheNetworkTimeOrTheUnmovableClock) {
    const int64_t now = engine::Clock::UnbiasedUtcNow().ToUnixMilliseconds();
    struct Case {
        const char* what;
        HttpResult reply;
        int64_t stamp;
        bool failed;
    } cases[] = {
        {"res as text", HttpResult::FromStatus(200, R"({"res": "1767578400000"})"), 1767578400000,
         false},
        {"res as a number", HttpResult::FromStatus(200, R"({"res": 1767578400000})"), 1767578400000,
         false},
        {"no res", HttpResult::FromStatus(200, R"({"code": 0})"), now, true},
        {"no connection", HttpResult::ConnectionFailed("refused"), now, true},
    };
    for (const Case& c : cases) {
        Answer(c.reply);
        game::TipPop::ClearShown();
        engine::Log::Clear();
        // Cleared for each row so that a stamp left by the row before cannot pass for this one.
        time->registrationTime = -1;
        time->SetRegistrationTime();
        Frames(2);
        // The unmovable clock has moved on by the frames run.
        EXPECT_GE(time->registrationTime, c.stamp) << c.what;
        // The reference time is read once, before the loop. Four rows of two frames move the clock
        // by about 133 ms, well within the allowed second.
        EXPECT_LT(time->registrationTime, c.stamp + 1000) << c.what;
        // The log line belongs to a stamp taken from the network; 1767578400000 ms is the date and
        // time it shows.
        EXPECT_EQ(Logged(engine::LogLevel::Log, "注册时间:2026-01-05 02:00:00"), !c.failed)
            << c.what;
        EXPECT_EQ(TipsShown(),
                  c.failed ? std::vector<std::string>{"获取时间失败"} : std::vector<std::string>{})
            << c.what;
    }
}
