// Subscription messages: the delivery times, the signing and the posts, each message
// taken by the local sink only with its shape and sign right.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/tili_manager.h"
#include "engine/io/http.h"
#include "engine/io/settings.h"
#include "online/push_manager.h"
#include "services/game_services.h"
#include "services/ops_messages.h"
#include "tests/menu/manager_test_support.h"

using game::PushManager;

namespace {

struct PushManagerTest : managertest::ManagerTest {
    void SetUp() override {
        ManagerTest::SetUp();
        engine::Settings::Set("message_signing_key", "msgkey000012");
        engine::Settings::Set("update_signing_key", "updkey009");
    }
    void TearDown() override {
        engine::Http::Reset();
        ManagerTest::TearDown();
    }
    // Frames until every post has been answered, each reply waited for before its frame.
    static void Settle() {
        for (int i = 0; i < 60 && (engine::Http::Pending() > 0 || i < 3); ++i) {
            for (int wait = 0; wait < 5000 && engine::Http::Unanswered() > 0; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
        }
    }
    static int64_t Ms(const char* iso) {
        return engine::DateTime::ParseIso8601(iso)->ToUnixMilliseconds();
    }
    static int64_t Due(const std::string& type) {
        return std::stoll(PushManager::Instance()->GetTimeString(type));
    }
};

}  // namespace

TEST_F(PushManagerTest, DeliveryTimesFollowTheirType) {
    engine::Settings::Set("time_zone", "+08:00");
    engine::Clock::UseTimeZoneSetting();
    engine::GameObject* dot = Node("dcTip");
    game::DungeonManager::Instance()->tabTipGo = dot;
    struct Case {
        const char* clock;
        bool dotShown;
        const char* earliest;  // the delivery lies in [earliest, latest]
        const char* latest;
    } cases[] = {
        {"2026-01-31T23:50:00+08:00", false, "2026-02-01T21:25:00+08:00",
         "2026-02-01T21:34:59+08:00"},
        {"2026-12-31T08:00:00+08:00", false, "2027-01-01T21:25:00+08:00",
         "2027-01-01T21:34:59+08:00"},
        {"2026-12-31T08:00:00+08:00", true, "2026-12-31T21:25:00+08:00",
         "2026-12-31T21:34:59+08:00"},
    };
    for (const Case& c : cases) {
        SetClock(c.clock);
        dot->SetActive(c.dotShown);
        for (int i = 0; i < 50; ++i) {
            int64_t due = Due("每日挑战");
            EXPECT_GE(due, Ms(c.earliest)) << c.clock;
            EXPECT_LE(due, Ms(c.latest)) << c.clock;
            EXPECT_EQ(due % 1000, 0) << c.clock;
        }
    }
    // The minute and second come from the cosmetic stream: the logic stream stays put.
    engine::Random::Seed(3);
    float next = engine::Random::Logic().Value();
    engine::Random::Seed(3);
    Due("每日挑战");
    EXPECT_EQ(engine::Random::Logic().Value(), next);

    SetClock("2026-03-01T10:00:00+08:00");
    EXPECT_EQ(Due("任何别的"), Ms("2026-03-01T22:00:00+08:00"));
    game::MoneyManager::Instance()->tiliCount = 20;
    game::TiliManager* tili = game::TiliManager::Instance();
    tili->baseTiliMax = 30;
    tili->tiliReviveTime = 600;  // 10 missing: 100 minutes
    EXPECT_EQ(Due("体力恢复"), Ms("2026-03-01T11:40:00+08:00"));
}

TEST_F(PushManagerTest, TheHmacIsTheLowercaseHexDigestAndOnlyItIsLogged) {
    const std::string digest =
        PushManager::Instance()->HMAC("Jefe", "what do ya want for nothing?");
    EXPECT_EQ(digest, "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_TRUE(Logged(engine::LogLevel::Log, "HMAC-SHA256: " + digest));
    for (const auto& line : engine::Log::Lines())
        EXPECT_EQ(line.text.find("Jefe"), std::string::npos);
}

TEST_F(PushManagerTest, EachMessageReachesTheSinkSignedWithItsKey) {
    auto started = services::GameServices::Start(
        {.messageSigningKey = "msgkey000012", .updateSigningKey = "updkey009"});
    ASSERT_TRUE(started) << started.error();
    auto& sink = **started;
    engine::Settings::Set("message_service_url", sink.base());
    PushManager* push = PushManager::Instance();
    push->appId = "wx-app";

    game::Post_WxPushNormalDataData_tili tili{
        .appid = "wx-app",
        .template_id = "t-tili",
        .user_id = "u1",
        .data = {.thing2 = {"体力已满"}, .character_string1 = {"30"}},
        .date = push->GetTimeString("体力恢复")};
    game::Post_WxPushNormalDataData_dc dc{.appid = "wx-app",
                                          .template_id = "t-dc",
                                          .user_id = "u1",
                                          .data = {.thing3 = {"每日挑战"}, .time5 = {"21:30"}},
                                          .date = push->GetTimeString("每日挑战")};
    game::Post_WxPushNormalDataData_version version{
        .appid = "wx-app", .template_id = "t-ver", .user_id = "u1"};
    push->Post(push->wxNormalApi, push->Signed({tili}));
    push->Post(push->dyNormalApi, push->Signed({dc}));
    push->Post(push->versionApi, push->Signed({version}));
    // Refused: changed after signing, signed with the other key, no body.
    auto changed = push->Signed({version});
    changed.data[0].user_id = "u2";
    push->Post(push->versionApi, changed);
    push->Post(push->wxNormalApi, push->Signed({dc}));   // a daily-challenge body: still a send
    push->Post(push->versionApi, push->Signed({tili}));  // a send's entries on the upload
    push->Post(push->wxNormalApi, std::nullopt);
    Settle();
    // The sink takes them in the order they arrive, which the client does not fix.
    std::multiset<std::string> paths;
    std::string tiliBody;
    for (const auto& m : services::LoadMessages(sink.database())) {
        paths.insert(m.path);
        if (m.body.find("t-tili") != std::string::npos) tiliBody = m.body;
    }
    EXPECT_EQ(paths, (std::multiset<std::string>{
                         "/message/wx/subscribe/send", "/message/wx/subscribe/send",
                         "/message/dy/subscribe/send", "/message/subscribe/hotUpdates/upload"}));
    // Keys in the order of the records.
    EXPECT_EQ(tiliBody.substr(0, 60),
              R"({"data":[{"appid":"wx-app","template_id":"t-tili","user_id":)");
    EXPECT_NE(tiliBody.find(R"("data":{"thing2":{"value":"体力已满"},"character_string1")"),
              std::string::npos);
    EXPECT_EQ(sink.requests().Size(), 7u);
    for (const auto& r : sink.requests().Since(0))
        EXPECT_EQ(r.method + " " + r.path.substr(0, 9), "POST /message/");
    // The replies are dropped without a word; the keys never reach the log.
    for (const auto& line : engine::Log::Lines()) {
        EXPECT_EQ(line.text.find("msgkey000012"), std::string::npos);
        EXPECT_EQ(line.text.find("updkey009"), std::string::npos);
    }

    // An unreachable sink: the error is logged and nothing else happens.
    auto warnings = [] {
        size_t n = 0;
        for (const auto& line : engine::Log::Lines()) n += line.level == engine::LogLevel::Warning;
        return n;
    };
    const size_t before = warnings();
    started->reset();
    push->Post(push->versionApi, push->Signed({version}));
    Settle();
    EXPECT_EQ(warnings(), before + 1);
}
