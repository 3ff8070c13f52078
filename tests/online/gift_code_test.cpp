// Gift codes end to end against the local operations service over HTTP: each refusal
// by its own rule, a pack granted, shown and pushed, the token checked, and the
// replies that grant nothing; then the client's form, headers, address and time stamp.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/save_local_manager.h"
#include "engine/io/http.h"
#include "engine/io/http_fake.h"
#include "engine/io/settings.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"
#include "online/gift_code_manager.h"
#include "online/http_operate.h"
#include "platform/sdk_manager.h"
#include "platform/taptap_adapter.h"
#include "services/game_services.h"
#include "services/ops_gift_codes.h"
#include "tests/economy/economy_scene.h"
#include "tests/support/today_rolled_over.h"

using game::GiftCodeManager;
using game::HttpOperate;

namespace {

// Holds the whole Authorization value, scheme word included. The service is started with it and
// the client sends it unchanged, so both sides have to use the same string.
constexpr const char* kToken = "Bearer test-operations-token";
constexpr const char* kReceive = "/api/exchanges/receive";

// The cast is unchecked: these tests need the SDK manager's adapter to be a TapTapAdapter.
game::TapTapAdapter* Adapter() {
    return static_cast<game::TapTapAdapter*>(game::SDKManager::Instance()->adapter.get());
}

// Runs the real service inside the test process and points the client's service addresses at it.
// Tests drive it through Redeem and then compare three views: the tip shown, the player's money,
// and what the service recorded in its database and request log.
struct GiftCodeTest : economytest::EconomySceneTest {
    std::unique_ptr<services::GameServices> services;

    void SetUp() override {
        EconomySceneTest::SetUp();
        // FeedClock hands this time to the service, so whether a campaign has started or ended
        // depends on this fixed date and not on the day the test runs.
        SetClock("2026-03-01T12:00:00Z");
        auto started = services::GameServices::Start(
            {.operationsToken = kToken, .giftCodesPath = GAME_TEST_DATA "/gift_codes.json"});
        ASSERT_TRUE(started) << started.error();
        services = std::move(*started);
        ASSERT_TRUE(services->loadErrors().empty()) << services->loadErrors().front();
        // The extra slash is harmless because the client joins address and path with exactly one.
        engine::Settings::Set("operations_service_url", services->base() + "/");
        engine::Settings::Set("save_service_url", services->base());
        // The day check at start-up asks the local services for the time too.
        engine::Settings::Set("tool_service_url", services->base());
        engine::Settings::Set("operations_token", kToken);
        engine::Settings::Set("app_version", "1.0.0");
        Adapter()->clientId = "app";
        LogIn("player-1");
        // SaveAsJSON sends nothing until the record has been taken in, so the push counts below
        // depend on this call.
        game::SaveLocalManager::Instance()->InitSaveData();
        money->Init();
        // Today's rollover would push the save too and shift the push counts.
        testsupport::MarkTodayRolledOver();
        FeedClock();
    }
    void TearDown() override {
        // The client's HTTP state is reset while the service still runs. Only then is the service
        // stopped, and the scene goes last, in reverse of SetUp.
        engine::Http::Reset();
        services.reset();
        EconomySceneTest::TearDown();
    }
    static void LogIn(const std::string& user) { Adapter()->uID = user; }

    // The services count on the game's clocks, as in the game.
    void FeedClock() {
        // Two times go over: the unscaled running time and the UTC wall clock in milliseconds. The
        // service does not follow the game by itself, so this has to be repeated whenever game
        // time moves.
        services->SetClock(engine::Time::unscaledTime(),
                           engine::Clock::UtcNow().ToUnixMilliseconds());
    }
    // Frames until every request sent has been answered and delivered; before each frame
    // the replies on their way are waited for, as the driver does, so no request costs
    // game time however slow the host.
    void Settle() {
        // At least four frames run (i = 0 to 3) even if nothing is pending, which leaves room for
        // a reply's handler to send a follow-up request such as the save push. Each frame waits
        // for at most 5000 sleeps of 1 ms, and after 60 frames the test fails instead of hanging.
        for (int i = 0; i < 60; ++i) {
            FeedClock();
            for (int wait = 0; wait < 5000 && engine::Http::Unanswered() > 0; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frames(1);
            if (engine::Http::Pending() == 0 && i > 2) return;
        }
        ADD_FAILURE() << "a request was never answered";
    }
    // Redeems and lets 11 s pass, so the next one is not counted as too frequent.
    std::string Redeem(const std::string& code) {
        // Old tips are cleared first, so the result belongs to this code. An empty result means
        // that no tip appeared, which is true of a grant and also of a request that failed with
        // just a log line; callers have to check money or log to tell them apart.
        game::TipPop::ClearShown();
        GiftCodeManager::Instance()->GetReward(code);
        Settle();
        Frames(1, 11.0);
        FeedClock();  // a request may go out before the next frame
        auto tips = TipsShown();
        return tips.empty() ? std::string() : tips.back();
    }
    // Counts from the start of the service's request log and compares the whole path, so the
    // figure covers everything since SetUp.
    size_t Requests(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : services->requests().Since(0)) n += r.path == path ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(GiftCodeTest, EachRefusalComesFromItsOwnRule) {
    struct Case {
        const char* what;
        std::function<void()> before;
        const char* code;
        const char* tip;
    } cases[] = {
        {"no such code", nullptr, "NOPE", "兑换码不存在"},
        {"the campaign has not started", nullptr, "FUTURE", "兑换活动未开始"},
        {"the campaign has ended", nullptr, "PAST", "兑换活动已结束"},
        {"another player took the only use",
         [this] {
             // Player-2 uses up ONCE through the same client, then player-1 is logged in again for
             // the case itself. The nested Redeem also lets its 11 s pass, so the two requests do
             // not add up as too frequent.
             LogIn("player-2");
             EXPECT_EQ(Redeem("ONCE"), "");
             LogIn("player-1");
         },
         "ONCE", "兑换码已用光"},
        {"the code is sent exactly as typed", nullptr, " PACK", "兑换码不存在"},
        {"a code the service does not know how to refuse",
         [this] {
             // The faked reply carries a code the client has no text for, which leads to the
             // general failure tip. It is used up by one request and answers in place of the real
             // rule, so PACK stays unclaimed, as the use count at the end confirms.
             services->faults().Set({.method = "POST",
                                     .path = kReceive,
                                     .body = R"({"code": 12345, "message": "?", "data": null})",
                                     .remaining = 1});
         },
         "PACK", "领取失败"},
    };
    for (const Case& c : cases) {
        if (c.before) c.before();
        EXPECT_EQ(Redeem(c.code), c.tip) << c.what;
    }
    EXPECT_EQ(services::GiftCodeUses(services->database(), "ONCE"), 1);
    EXPECT_FLOAT_EQ(money->gemCount, 10);  // player-2's use, granted on this device

    // Six requests of one account within 10 s: the sixth is refused whatever its code.
    for (int i = 0; i < 5; ++i) GiftCodeManager::Instance()->GetReward("NOPE");
    Settle();
    EXPECT_EQ(Redeem("PACK"), "发送过于频繁");
    EXPECT_EQ(services::GiftCodeUses(services->database(), "PACK"), 0);
}

TEST_F(GiftCodeTest, APackIsGrantedShownAndPushedOnceAndOnlyOnce) {
    // Pushes are compared with this starting value, so any made during SetUp do not matter.
    const int pushes = game::SaveLocalManager::Instance()->pushCount();
    EXPECT_EQ(Redeem("PACK"), "");
    // The first entry of a key wins: 100 gems, not 150.
    EXPECT_FLOAT_EQ(money->gemCount, 100);
    EXPECT_FLOAT_EQ(money->goldCount, 500);
    EXPECT_EQ(money->adTicketCount, 3);
    EXPECT_TRUE(Active("Pop/rewardPop"));
    // Three cells stand for gems, gold and ad tickets; the repeated gem entry gets no cell of its
    // own.
    EXPECT_EQ(engine::Find("Canvas/Pop/rewardPop/content/grid")->childCount(), 3u);
    // The push is checked on both sides: the client counted one more, and the service received
    // one.
    EXPECT_EQ(game::SaveLocalManager::Instance()->pushCount(), pushes + 1);
    EXPECT_EQ(Requests("/game/archive/v2/push"), 1u);
    EXPECT_TRUE(Logged(engine::LogLevel::Log, "兑换码请求成功"));

    // A second claim by the same player is refused, and a refusal must change neither the money,
    // nor the use count, nor the number of pushes.
    EXPECT_EQ(Redeem("PACK"), "兑换码已领取");
    EXPECT_FLOAT_EQ(money->gemCount, 100);
    EXPECT_EQ(services::GiftCodeUses(services->database(), "PACK"), 1);
    EXPECT_EQ(game::SaveLocalManager::Instance()->pushCount(), pushes + 1);
}

TEST_F(GiftCodeTest, EntriesThatGrantNothingAreSkippedAndMissingPacksStillPush) {
    // A reward name the client does not know is logged as a warning and does not stop the
    // redemption, which still ends without a tip.
    EXPECT_EQ(Redeem("ODD"), "");
    EXPECT_EQ(money->tiliCount, 37);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "不存在的奖励"));

    struct Case {
        const char* what;
        const char* body;
    } cases[] = {
        {"no data", R"({"code": 0, "message": "ok", "data": null})"},
        {"no exchange", R"({"code": 0, "message": "ok", "data": {"code": "X"}})"},
        {"no pack", R"({"code": 0, "message": "ok", "data": {"exchange": {"title": "t"}}})"},
        {"a quantity below 1 and one beyond an int",
         R"({"code": 0, "data": {"exchange": {"pack": {"items": [
             {"item": {"code": "钻石"}, "quantity": 0},
             {"item": {"code": "金币"}, "quantity": 99999999999}]}}}})"},
    };
    // Each faked reply says code 0, so the client takes it as a success and pushes the save
    // although there is nothing to grant. PACK can be reused because the service's own rule is not
    // reached. If the fault were missed, the real pack would add 100 gems and the zero checks
    // would fail.
    for (const Case& c : cases) {
        const int pushes = game::SaveLocalManager::Instance()->pushCount();
        services->faults().Set(
            {.method = "POST", .path = kReceive, .body = c.body, .remaining = 1});
        EXPECT_EQ(Redeem("PACK"), "") << c.what;
        EXPECT_FLOAT_EQ(money->gemCount, 0) << c.what;
        EXPECT_FLOAT_EQ(money->goldCount, 0) << c.what;
        EXPECT_EQ(game::SaveLocalManager::Instance()->pushCount(), pushes + 1) << c.what;
    }
}

// None of these failures may show a tip or grant anything; the player sees nothing and the cause
// goes to the log.
TEST_F(GiftCodeTest, FailedRequestsOnlyWriteALogLine) {
    struct Case {
        const char* what;
        std::function<void()> before;
        const char* log;
    } cases[] = {
        {"a wrong token", [] { engine::Settings::Set("operations_token", "Bearer wrong"); },
         "兑换面请求失败："},
        {"HTTP 500",
         [this] {
             services->faults().Set({.method = "POST",
                                     .path = kReceive,
                                     .status = 500,
                                     .body = "busy",
                                     .remaining = 1});
         },
         "兑换面请求失败："},
        {"a reply that is no envelope",
         [this] {
             services->faults().Set(
                 {.method = "POST", .path = kReceive, .body = "<html>", .remaining = 1});
         },
         "运营服务的回复无法读取"},
    };
    for (const Case& c : cases) {
        // Clearing the log makes each case write its own line. The good token is put back before
        // the case's own step runs, because the first case replaces it and the later ones must get
        // past the token check.
        engine::Log::Clear();
        engine::Settings::Set("operations_token", kToken);
        c.before();
        EXPECT_EQ(Redeem("PACK"), "") << c.what;
        EXPECT_TRUE(Logged(engine::LogLevel::Warning, c.log) ||
                    Logged(engine::LogLevel::Error, c.log))
            << c.what;
        EXPECT_FLOAT_EQ(money->gemCount, 0) << c.what;
    }
    // Neither the refused token nor the two faked replies may use up the code.
    EXPECT_EQ(services::GiftCodeUses(services->database(), "PACK"), 0);
    // The token never reaches the log.
    for (const auto& line : engine::Log::Lines())
        EXPECT_EQ(line.text.find("test-operations-token"), std::string::npos) << line.text;
}

TEST_F(GiftCodeTest, KeyGGrantsATicketOnlyOnADeveloperBuildAndNotWhileTyping) {
    // The key is held for one frame so that the press is seen, and released for another so that
    // the next call counts as a new press.
    auto pressG = [] {
        engine::Input::KeyDown(engine::KeyCode::G);
        Frames(1);
        engine::Input::KeyUp(engine::KeyCode::G);
        Frames(1);
    };
    // Asks for the manager first, so the zero below is due to the missing developer setting and
    // not to a manager that does not exist yet.
    GiftCodeManager::Instance();
    pressG();
    EXPECT_EQ(money->adTicketCount, 0);
    // The setting takes effect on a manager that already exists. Each of the two presses then adds
    // one ticket, without the reward window.
    engine::Settings::Set("developer_panel", "1");
    pressG();
    pressG();
    EXPECT_EQ(money->adTicketCount, 2);
    EXPECT_FALSE(Active("Pop/rewardPop"));

    auto* field = Node("codeInput")->AddComponent<engine::InputField>();
    // Selecting the field gives it the focus, and the assert makes sure of it; otherwise the
    // unchanged count of 2 would say nothing about typing.
    engine::EventSystem::SetSelected(field->gameObject());
    ASSERT_TRUE(field->isFocused());
    pressG();
    EXPECT_EQ(money->adTicketCount, 2);
}

namespace {

// Tests the request layer alone, with a fake transport in place of the service. The fixture keeps
// a share of the transport so that tests can set replies and read back the exact requests.
struct OperateClientTest : managertest::ManagerTest {
    std::shared_ptr<engine::FakeHttpTransport> fake = std::make_shared<engine::FakeHttpTransport>();
    void SetUp() override {
        ManagerTest::SetUp();
        engine::Http::SetTransport(fake);
        engine::Settings::Set("operations_service_url", "https://ops.example/");
        engine::Settings::Set("operations_token", kToken);
        engine::Settings::Set("app_version", "2.3.4");
        // The space and the ampersand make encoding visible: the id becomes u+1%262 in a form body
        // and u%201%262 in a query.
        Adapter()->uID = "u 1&2";
    }
    void TearDown() override {
        engine::Http::Reset();
        ManagerTest::TearDown();
    }
    engine::Component* Host() { return GiftCodeManager::Instance(); }
};

}  // namespace

TEST_F(OperateClientTest, APostSendsTheFourFieldsFirstWithTheTwoHeaders) {
    SetClock("2026-01-05T10:00:00Z");
    // Taken before the request, this is the lower bound for the sent stamp. The upper bound allows
    // 100 ms for the clock to move on.
    const int64_t stamp = HttpOperate::GetTime();
    std::vector<int32_t> codes;
    fake->On(
        "POST", "https://ops.example/api/exchanges/receive",
        engine::HttpResult::FromStatus(200, R"({"code": 40002, "message": "x", "data": null})"));
    HttpOperate::Fields fields;
    fields.insert("code", "A B");
    // The service's own refusal still reaches the callback, with its code and an empty optional
    // for the null data.
    HttpOperate::Post<game::CodeRewardInfo>(
        Host(), "api/exchanges/receive", fields,
        [&](int32_t code, const std::optional<game::CodeRewardInfo>& data) {
            codes.push_back(code);
            EXPECT_FALSE(data.has_value());
        });
    Frames(3);
    ASSERT_EQ(fake->requests().size(), 1u);
    const engine::HttpRequest& sent = fake->requests()[0];
    std::vector<std::string> parts;
    // Splits the body at each ampersand. When none is left, find returns npos and min cuts it to
    // the body's size, so "a=1&b" gives "a=1", then "b", and from becomes 6, past the size of 5,
    // which ends the loop.
    for (size_t from = 0; from <= sent.body.size();) {
        size_t amp = std::min(sent.body.find('&', from), sent.body.size());
        parts.push_back(sent.body.substr(from, amp - from));
        from = amp + 1;
    }
    ASSERT_EQ(parts.size(), 5u) << sent.body;
    EXPECT_EQ(parts[0], "channel=taptap");
    EXPECT_EQ(parts[1], "account=u+1%262");
    EXPECT_EQ(parts[2], "version=2.3.4");
    int64_t ts = std::stoll(parts[3].substr(3));
    EXPECT_EQ(parts[3].substr(0, 3), "ts=");
    EXPECT_GE(ts, stamp);
    EXPECT_LE(ts, stamp + 100);
    EXPECT_EQ(parts[4], "code=A+B");
    EXPECT_EQ(sent.HeaderValue("Authorization"), kToken);
    EXPECT_EQ(sent.HeaderValue("Accept-Language"), "zh-CN");
    EXPECT_EQ(codes, std::vector<int32_t>{40002});

    // A caller field named like one of the four is refused and nothing goes out.
    HttpOperate::Fields clash;
    // Fields itself accepts the name; the refusal comes from Post, which logs the clashing field,
    // and the request count stays at 1.
    clash.insert("ts", "1");
    HttpOperate::Post<game::CodeRewardInfo>(Host(), "api/exchanges/receive", clash, nullptr);
    Frames(3);
    EXPECT_EQ(fake->requests().size(), 1u);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "运营请求的字段重名: ts"));
}

TEST_F(OperateClientTest, TheAddressJoinsWithOneSlashAndTheStampIsLocalWallTime) {
    // Slashes at the end of the base and at the start of the path shrink to a single one between
    // them, while the two after the scheme are kept. All six combinations must give the same
    // address.
    for (const char* base :
         {"https://ops.example", "https://ops.example/", "https://ops.example//"}) {
        engine::Settings::Set("operations_service_url", base);
        EXPECT_EQ(HttpOperate::UrlNorm("api/exchanges/receive"),
                  "https://ops.example/api/exchanges/receive")
            << base;
        EXPECT_EQ(HttpOperate::UrlNorm("/api/exchanges/receive"),
                  "https://ops.example/api/exchanges/receive")
            << base;
    }
    struct Case {
        const char* zone;
        const char* clock;
        // The stamp is the local wall time read as if it were UTC: 02:00Z is 10:00 at +08:00, so
        // the first case expects 1767607200000.
        int64_t ms;
    } cases[] = {
        // 2026-01-05T02:00:00Z is 1767578400000 ms; at +08:00 the stamp runs 8 hours ahead.
        {"+08:00", "2026-01-05T10:00:00+08:00", 1767578400000 + 8 * 3600 * 1000},
        {"UTC", "2026-01-05T02:00:00Z", 1767578400000},
        // Half a millisecond rounds to the even neighbour.
        {"UTC", "2026-01-05T02:00:00.0005Z", 1767578400000},
        {"UTC", "2026-01-05T02:00:00.0015Z", 1767578400002},
        {"UTC", "2026-01-05T02:00:00.00151Z", 1767578400002},
        {"UTC", "2026-01-05T02:00:00.00149Z", 1767578400001},
    };
    // The zone differs between cases, so it is set and applied to the clock each time before the
    // stamp is read.
    for (const Case& c : cases) {
        engine::Settings::Set("time_zone", c.zone);
        engine::Clock::UseTimeZoneSetting();
        SetClock(c.clock);
        EXPECT_EQ(HttpOperate::GetTime(), c.ms) << c.zone << " " << c.clock;
    }
}

TEST_F(OperateClientTest, AGetEncodesItsQueryAndEndsSilentlyOnFailure) {
    int answered = 0;
    fake->On("GET", "https://ops.example/api/info*",
             engine::HttpResult::FromStatus(200, R"({"code": 0, "message": "ok"})"));
    HttpOperate::Fields fields;
    fields.insert("q", "a&b=c d");
    HttpOperate::Get<game::CodeRewardInfo>(Host(), "api/info", fields,
                                           [&](const game::ResponseBody<game::CodeRewardInfo>& b) {
                                               // Unlike Post, Get hands over the whole reply body,
                                               // and a reply without data is still delivered.
                                               EXPECT_EQ(b.code, 0);
                                               ++answered;
                                           });
    Frames(3);
    ASSERT_EQ(fake->requests().size(), 1u);
    const std::string& url = fake->requests()[0].url;
    // The comparison stops before the stamp, whose value depends on the clock.
    EXPECT_EQ(url.substr(0, url.find("&ts=")),
              "https://ops.example/api/info?channel=taptap&account=u%201%262&version=2.3.4");
    // The ampersand inside the value is sent as %26, so the last plain one in the address marks
    // the start of the caller's field.
    EXPECT_EQ(url.substr(url.rfind('&')), "&q=a%26b%3Dc%20d");
    EXPECT_EQ(fake->requests()[0].timeoutSeconds, 15);
    EXPECT_EQ(answered, 1);

    // No reply within 15 s of real time, or an HTTP error: no callback.
    fake->Hold(true);
    HttpOperate::Get<game::CodeRewardInfo>(Host(), "api/info", {},
                                           [&](const auto&) { ++answered; });
    // 902 frames of 1/60 s come to just over 15 s, enough to pass the timeout while the reply is
    // held back.
    Frames(15 * 60 + 2);
    // Now the late reply is let go and given two frames to arrive; a request that has timed out
    // must ignore it.
    fake->Release();
    Frames(2);
    fake->Hold(false);
    fake->On("GET", "https://ops.example/api/info*", engine::HttpResult::FromStatus(503, "busy"));
    HttpOperate::Get<game::CodeRewardInfo>(Host(), "api/info", {},
                                           [&](const auto&) { ++answered; });
    Frames(3);
    // Still the one answer from the first request, so this covers both the timeout and the 503.
    EXPECT_EQ(answered, 1);
}
