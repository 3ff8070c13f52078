// The analytics wrapper: event payloads against the catalogue (keys, order, types),
// the routing to the two services, the common properties and the timed event.
#include "core/ta_manager.h"

#include "core/ad_manager.h"
#include "core/time_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/time.h"
#include "platform/local_service_keys.h"
#include "platform/sdk_manager.h"
#include "tests/platform/platform_test_support.h"

using engine::OrderedJson;
using game::TAManager;

namespace {

// First() and Second() from the base fixture give the events each service received, so a test can
// compare the two routes.
struct TAManagerTest : platformtest::PlatformTest {
    TAManager* ta = nullptr;

    // A stored login has started both services, as the loading scene leaves them.
    void SetUp() override {
        PlatformTest::SetUp();
        // Written before Init and HasLogin, so that the login is already stored when they run.
        engine::Settings::Set(game::local_services::kLoginSetting, "stored");
        auto* sdk = game::SDKManager::Instance();
        sdk->Init();
        sdk->HasLogin(nullptr);
        // Gives the login some frames to complete. The ASSERT after it matters for tests that
        // expect no events: with a service that never started, they would pass for the wrong
        // reason.
        Frames(4);
        ASSERT_TRUE(game::FirstAnalytics().started());
        ta = TAManager::Instance();
    }
    // Writes one event per line, so a single comparison covers the number of events, the key order
    // and the number types: 120.0 and 120 differ as text.
    static std::string Dumped(const std::vector<OrderedJson>& events) {
        std::string s;
        for (auto& e : events) s += e.dump() + "\n";
        return s;
    }
    // The lines of one kind ("super", "user_set") the first service received.
    static std::vector<OrderedJson> FirstLines(const char* type) {
        // Reads the file afresh on each call, so a list taken earlier does not grow when more
        // lines are sent. A line without a type is left out.
        std::vector<OrderedJson> out;
        for (auto& line : game::ReadAnalyticsFile(game::LocalFirstAnalytics().path(), 0))
            if (line.value("type", "") == type) out.push_back(line["properties"]);
        return out;
    }
};

}  // namespace

TEST_F(TAManagerTest, PayloadsFollowTheCatalogue) {
    // Pairs a call with the exact JSON it must produce. Not every argument is sent on:
    // GoldChallenge gets 8 after the refresh count and 3 after the equipment list, and neither is
    // in its payload.
    struct Case {
        const char* event;
        std::function<void()> send;
        const char* properties;  // keys in order, with their types as JSON shows them
    } cases[] = {
        {"stageChallenge",
         [&] { ta->StageChallenge(3, 12, true, false, 4, 9, 6, {"匕首_2"}, true, 1, 2, {"锋利"}); },
         R"({"stageId":3,"maxWave":12,"result":true,"ifMaxStage":false,"refreshCount":4,"playerLevel":9,"slotCount":6,"equipDetail":["匕首_2"],"ifRevive":true,"adSkillChooseCount":1,"adSilverCount":2,"skillDetail":["锋利"]})"},
        {"goldChallenge",
         [&] { ta->GoldChallenge(2, 35, true, 1, 8, 5, {}, 3, 0, {"坚固"}, 120.f, 47); },
         R"({"stageId":2,"battleRemainTime":35,"result":true,"refreshCount":1,"slotCount":5,"equipDetail":[],"adSilverCount":0,"skillDetail":["坚固"],"rewardGoldCount":120.0,"killCount":47})"},
        {"dailyShopBuy", [&] { ta->DailyShopBuy("装备", 100, 2, "钻石", 0.5f); },
         R"({"goodsType":"装备","goodsPrice":100,"goodsCount":2,"goodsBuyType":"钻石","goodsDiscount":0.5})"},
        {"invitationRewards",
         [&] {
             // Here the reward names become keys of the event itself, next to inviteCount.
             // NewComerReward below puts its rewards one level down, under rewardDetail.
             ta->InviteReward(3, 2, {{"钻石", 50}, {"金币", 1000}});
         },
         R"({"inviteCount":3,"rewardLevel":2,"钻石":50,"金币":1000})"},
        {"beginnerChallengeRewards",
         [&] {
             ta->NewComerReward(7, 1, {{"体力", 10}});
         },
         R"({"MaxStage":7,"rewardLevel":1,"rewardDetail":{"体力":10}})"},
        {"merge", [&] { ta->Merge(4, "长剑", "主线", 6, 3); },
         R"({"mergeLevelAfter":4,"equipNameAfter":"长剑","battleMode":"主线","waveId":6,"equipLevel":3})"},
        {"dailyChallengeBoxClaim", [&] { ta->DailyChallengeBoxClaim(5, 2, "攻击+10%", "移速-5%"); },
         R"({"stageId":5,"stageBoaxNum":2,"dcBuffDes":"攻击+10%","dcDebuffDes":"移速-5%"})"},
        {"heroLevelup", [&] { ta->HeroLevelup("刺客", 5, 2, 9); },
         R"({"heroName":"刺客","heroLevelAfter":5,"currentStar":2,"MaxStage":9})"},
        {"saveDataCheat", [&] { ta->SaveCheat("", "篡改存档"); },
         R"({"cheaterOpenid":"","errorReason":"篡改存档"})"},
        {"onlineTime", [&] { ta->OnlineTime(); }, R"({})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        c.send();
        // Dumped ends each event with a newline, so the expected text needs one too. An event sent
        // twice would give two lines and fail.
        std::string want = std::string(c.properties) + "\n";
        EXPECT_EQ(Dumped(First(c.event)), want);
        EXPECT_EQ(Dumped(Second(c.event)), want);
    }
}

TEST_F(TAManagerTest, CompetitionGoesToTheSecondServiceOnlyAndMoneyChangeOnlyForGems) {
    ta->NationChallenge(true, 10, 2, 6, {"弓_3"}, 1, {}, 30.f, "广东", false, true);
    // The empty result counts because SetUp made sure that the first service was running.
    EXPECT_TRUE(First("competition").empty());
    ASSERT_EQ(Second("competition").size(), 1u);
    EXPECT_EQ(
        Second("competition")[0].dump(),
        R"({"result":true,"maxWave":10,"refreshCount":2,"slotCount":6,"equipDetail":["弓_3"],"adSilverCount":1,"skillDetail":[],"rewarddDiamondCount":30.0,"region":"广东","ifCrossDay":false,"ifCrossWeek":true})");

    // Three changes are sent and one must arrive. Comparing the whole dump with a single line
    // shows both that the gem change was sent and that the gold and stamina ones were dropped.
    ta->MoneyChange("金币", "add", 100.f, "扫荡");
    ta->MoneyChange("体力", "reduce", 5.f, "进入关卡");
    ta->MoneyChange("钻石", "reduce", 20.f, "商店");
    const std::string gems =
        R"({"moneyType":"钻石","addOrReduce":"reduce","mchange":20.0,"reason":"商店"})";
    EXPECT_EQ(Dumped(First("moneyChange")), gems + "\n");
    EXPECT_EQ(Dumped(Second("moneyChange")), gems + "\n");
}

TEST_F(TAManagerTest, LoginCountsEveryStartAndTheRegistrationTimeIsStampedOncePerDevice) {
    // Three different values, so that a mix-up between accuAds (4), activeDays (3) and stageMax
    // (6) would show in the properties below.
    game::AdManager::Instance()->accuAds = 4;
    game::TimeManager::Instance()->totalActiveDay = 3;
    game::ZhangjieManager::Instance()->curZhangjieLevel = 6;
    ta->loginCount = 4;  // restored from the save record
    // Init adds this start to the restored count before sending, so 4 is reported as 5.
    ta->Init();
    EXPECT_EQ(Dumped(First("login")), "{\"loginTimesToday\":5}\n");
    EXPECT_EQ(Dumped(Second("login")), "{\"loginTimesToday\":5}\n");
    auto supers = FirstLines("super");
    ASSERT_EQ(supers.size(), 1u);
    EXPECT_EQ(
        supers[0].dump(),
        R"({"rigtime":"2026-01-05T10:00:00.0666667+08:00","activeDays":3,"accuAds":4,"stageMax":6})");
    // The same values go out a second time as user properties, with "user_" before each key.
    EXPECT_EQ(
        FirstLines("user_set")[0].dump(),
        R"({"user_rigtime":"2026-01-05T10:00:00.0666667+08:00","user_activeDays":3,"user_accuAds":4,"user_stageMax":6})");
    // The mark is kept in the preferences and not in the save record, which is why resetting
    // loginCount below does not bring the registration time back.
    EXPECT_EQ(engine::Preferences::GetInt("ta_firstLogin"), 1);

    // A later start (another save record, even) stamps no registration time again.
    ta->loginCount = 0;
    // The count starts again from 0 and is reported as 1. The first login line is still in the
    // file, so the dump holds both.
    ta->Init();
    EXPECT_EQ(Dumped(First("login")), "{\"loginTimesToday\":5}\n{\"loginTimesToday\":1}\n");
    supers = FirstLines("super");
    ASSERT_EQ(supers.size(), 2u);
    EXPECT_FALSE(supers[1].contains("rigtime"));
    // Every event carries the common properties from then on.
    ta->Guide(3);
    // The guide event was sent last, so it is the last line. Common properties travel under
    // "super", apart from the event's own "properties".
    auto guide = game::ReadAnalyticsFile(game::LocalFirstAnalytics().path(), 0).back();
    EXPECT_EQ(guide["super"]["stageMax"], 6);
    EXPECT_EQ(guide["properties"].dump(), R"({"guideStep":3})");
}

TEST_F(TAManagerTest, AnActiveDayRefreshesTheCommonProperties) {
    auto* clock = game::TimeManager::Instance();
    clock->totalActiveDay = 2;
    clock->dayOfYear = 5;  // today, 2026-01-05
    clock->yearOfYear = 2026;
    // The stored day and year equal today's, so no day is counted and no properties are sent.
    clock->UpdateActiveDay();
    EXPECT_TRUE(FirstLines("super").empty());
    // Day 4 lies before today's day 5, so the next update counts one more day, from 2 to 3, and
    // sends the properties again without Init being called.
    clock->dayOfYear = 4;
    clock->UpdateActiveDay();
    auto supers = FirstLines("super");
    ASSERT_EQ(supers.size(), 1u);
    EXPECT_EQ(supers[0]["activeDays"], 3);
    EXPECT_FALSE(supers[0].contains("rigtime"));
    EXPECT_EQ(FirstLines("user_set").back()["user_activeDays"], 3);
}

TEST_F(TAManagerTest, OnlineTimeIsSentEveryFiveMinutesOfRealTime) {
    // With game time stopped, only a timer that runs on real time can still send the event.
    engine::Time::SetTimeScale(0);
    // Stops one second short of the interval. The next 1.5 seconds pass it by half a second, and
    // one more full interval brings exactly one more event.
    RealSeconds(TAManager::kOnlineTimeSeconds - 1);
    EXPECT_TRUE(Second("onlineTime").empty());
    RealSeconds(1.5);
    EXPECT_EQ(Second("onlineTime").size(), 1u);
    RealSeconds(TAManager::kOnlineTimeSeconds);
    EXPECT_EQ(Second("onlineTime").size(), 2u);
    // Put back so that code running afterwards does not find game time stopped.
    engine::Time::SetTimeScale(1);
}

using TAManagerStartTest = platformtest::PlatformTest;

// Uses the plain platform fixture, because the login in TAManagerTest would already have started
// both services.
TEST_F(TAManagerStartTest, ASecondServiceThatCannotStartIsLoggedAndIgnored) {
    // Set before the manager is first asked for, so the second service meets this setting when it
    // tries to start.
    engine::Settings::Set("analytics_receiver_url", "");
    TAManager::Instance()->AdShow("复活", false, false);
    EXPECT_FALSE(game::SecondAnalytics().started());
    // One warning that mentions the receiver address is enough; other log lines may come before or
    // after it.
    bool logged = false;
    for (auto& line : engine::Log::Lines())
        logged = logged || (line.level == engine::LogLevel::Warning &&
                            line.text.find("receiver address") != std::string::npos);
    EXPECT_TRUE(logged);
}
