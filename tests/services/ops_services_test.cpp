// The operations service's gift codes and the subscription-message sink over HTTP:
// the token, the form, each rule, one use per account under concurrent requests, the
// table of codes, and the sink's shape and sign checks.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/io/digest.h"
#include "services/game_services.h"
#include "services/ops_gift_codes.h"
#include "services/ops_messages.h"

namespace services {
namespace {

// The whole header value, scheme included: the service compares it as one text, case and length
// too.
constexpr const char* kToken = "Bearer t0k3n";
// Chosen against the windows below: PACK and FEW are open, LATER has not begun, and DONE ended one
// second before.
constexpr int64_t kMarch2026 = 1772366400000;  // 2026-03-01T12:00:00Z

// Times may be ISO text or Unix seconds, as FEW shows. FEW has only five uses, for the test that
// runs it dry, and an empty pack is accepted.
constexpr const char* kCodes = R"({"codes": [
    {"code": "PACK", "title": "礼包", "startTime": "2026-01-01T00:00:00Z",
     "endTime": "2026-12-31T00:00:00Z", "maxExchange": 100,
     "pack": {"name": "n", "items": [{"id": 1, "quantity": 100, "item": {"code": "钻石"}}]}},
    {"code": "FEW", "startTime": 0, "endTime": 2000000000, "maxExchange": 5, "pack": {}},
    {"code": "LATER", "startTime": "2026-06-01T00:00:00Z", "endTime": "2026-07-01T00:00:00Z",
     "maxExchange": 5, "pack": {}},
    {"code": "DONE", "startTime": "2025-06-01T00:00:00Z", "endTime": "2026-03-01T11:59:59Z",
     "maxExchange": 5, "pack": {}}]})";

struct OpsServicesTest : ::testing::Test {
    std::unique_ptr<GameServices> services;
    std::unique_ptr<httplib::Client> client;

    void SetUp() override {
        auto started = GameServices::Start({.operationsToken = kToken,
                                            .messageSigningKey = "msgkey000012",
                                            .updateSigningKey = "updkey009"});
        ASSERT_TRUE(started) << started.error();
        services = std::move(*started);
        // The clock is set before any request, because the windows of the codes are judged by the
        // service's wall clock and not by the machine's.
        services->SetClock(0, kMarch2026);
        ASSERT_TRUE(LoadGiftCodes(services->database(), kCodes).empty());
        client = std::make_unique<httplib::Client>("127.0.0.1", services->port());
        client->set_read_timeout(5, 0);
    }
    // Takes the client as an argument so that threads can bring their own. A null token leaves the
    // header out altogether, which is not the same as sending an empty one.
    static httplib::Result Receive(httplib::Client& c, const std::string& form,
                                   const char* token = kToken) {
        httplib::Headers headers;
        if (token) headers.emplace("Authorization", token);
        return c.Post("/api/exchanges/receive", headers, form, "application/x-www-form-urlencoded");
    }
    Json Code(const std::string& code, const std::string& account = "u1") {
        auto r = Receive(*client, "channel=taptap&account=" + account +
                                      "&version=1.0.0&ts=1767614400000&code=" + code);
        // A refused code is still an HTTP success: the rule that refused it is told by the code in
        // the body, so only a missing reply or another status counts as a failure here.
        EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no reply");
        return r ? Json::parse(r->body, nullptr, false) : Json();
    }
    // Past the rate window.
    void Later(double seconds = 11) {
        // Time adds up over the calls, and both clocks move together. Fourteen calls with the
        // default shift the wall clock by 154 seconds, far from the end of PACK's window.
        now += seconds;
        services->SetClock(now, kMarch2026 + static_cast<int64_t>(now * 1000));
    }
    double now = 0;
};

}  // namespace

TEST_F(OpsServicesTest, OnlyTheTokenGetsIn) {
    // Near misses on purpose: no header, one character short, one too many, the scheme in lower
    // case and the scheme missing.
    for (const char* token : {static_cast<const char*>(nullptr), "Bearer t0k3", "Bearer t0k3n0",
                              "bearer t0k3n", "t0k3n"}) {
        auto r = Receive(*client, "channel=taptap&account=u1&version=1&ts=1&code=PACK", token);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 401) << (token ? token : "none");
    }
    // Zero uses shows that the token is checked before anything is redeemed; an unknown code would
    // read as -1.
    EXPECT_EQ(GiftCodeUses(services->database(), "PACK"), 0);
}

TEST_F(OpsServicesTest, EachRuleAnswersWithItsCode) {
    struct Case {
        const char* form;
        int code;
    } cases[] = {
        {"channel=taptap&account=u1&version=1&ts=1&code=NOPE", 40002},
        {"channel=taptap&account=u1&version=1&ts=1&code=LATER", 40000},
        {"channel=taptap&account=u1&version=1&ts=1&code=DONE", 40001},
        {"channel=taptap&account=u1&version=1&ts=1", 40002},
        {"channel=taptap&account=u1&version=1&ts=1&code=", 40002},
        {"channel=taptap&account=u1&version=1&ts=1&code=PA%zzCK", 40002},
        {"channel=taptap&account=u1&version=1&ts=1&code=PACK&code=PACK", 40002},
        {"channel=taptap&version=1&ts=1&code=PACK", 10001},
        {"channel=taptap&account=u1&version=1&ts=soon&code=PACK", 10001},
        {"account=u1&version=1&ts=1&code=PACK", 10001},
        {"channel=taptap&account=u1&ts=1&code=PACK", 10001},
        {"channel=taptap&account=u1&version=1&ts=1&code=PACK", 0},
        {"channel=taptap&account=u1&version=1&ts=1&code=PACK", 30000},
        {"channel=taptap&account=u%202&version=1&ts=1&code=PACK", 0},
    };
    // Order matters: the first good PACK request of u1 gives 0, and the same request again gives
    // 30000. "u%202" decodes to another account, so it succeeds and brings the uses to 2.
    for (const Case& c : cases) {
        // Most rows share the account u1, so without this step the sixth would be refused for its
        // rate instead of its content.
        Later();
        auto r = Receive(*client, c.form);
        ASSERT_TRUE(r) << c.form;
        Json body = Json::parse(r->body, nullptr, false);
        EXPECT_EQ(body["code"], c.code) << c.form << " " << r->body;
        EXPECT_TRUE(body.contains("message")) << c.form;
    }
    EXPECT_EQ(GiftCodeUses(services->database(), "PACK"), 2);

    // A redemption answers with the code's whole record, fields in order.
    Later();
    Json data = Code("PACK", "u3")["data"];
    // Comparing the dumped text checks the order of the fields as well as their values. ISO times
    // come back as Unix seconds, fields the table left out come back as empty text, 0 or false,
    // and used is 3 because this redemption is already counted.
    EXPECT_EQ(data.dump(),
              R"({"code":"PACK","exchange":{"buttonLabel":"","content":"","endTime":1798675200,)"
              R"("pack":{"choiceAmount":0,"description":"","items":[{"extra":"","id":1,"item":)"
              R"({"code":"钻石","description":"","extra":"","icon":"","name":"","plural":false},)"
              R"("quantity":100}],"name":"n"},"startTime":1767225600,"title":"礼包"},)"
              R"("hasReceivedPack":true,"maxExchange":100,"used":3,"resultData":""})");
}

TEST_F(OpsServicesTest, MoreThanFiveRequestsOfAnAccountInTenSecondsAreRefused) {
    // Requests with an unknown code count toward the limit too, so the sixth is refused although
    // its code is good.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Code("NOPE")["code"], 40002) << i;
    EXPECT_EQ(Code("PACK")["code"], 10004);
    EXPECT_EQ(Code("PACK", "u2")["code"], 0);  // another account
    Later(9.9);
    EXPECT_EQ(Code("PACK")["code"], 10004);  // refused requests count too
    // Time is now 20.0, which is 10.1 seconds after the last refused request at 9.9, so the window
    // is empty again.
    Later(10.1);
    EXPECT_EQ(Code("PACK")["code"], 0);
}

TEST_F(OpsServicesTest, ConcurrentRedemptionsTakeEachUseOnce) {
    std::atomic<int> redeemed{0}, usedUp{0}, claimed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 12; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own connection, so the requests really meet in the server
            // instead of queueing on one client.
            httplib::Client c("127.0.0.1", services->port());
            // The same account twice, one request after the other: the second is sent only once
            // the first has its answer. Two requests also stay below the rate limit of five.
            for (const std::string& account : {"a" + std::to_string(t), "a" + std::to_string(t)}) {
                auto r =
                    Receive(c, "channel=taptap&account=" + account + "&version=1&ts=1&code=FEW");
                int code = r ? Json::parse(r->body, nullptr, false).value("code", -1) : -1;
                (code == 0 ? redeemed : code == 40003 ? usedUp : claimed)++;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(redeemed, 5);
    EXPECT_EQ(GiftCodeUses(services->database(), "FEW"), 5);
    EXPECT_EQ(redeemed + usedUp + claimed, 24);
    // The last account to redeem asks again when no uses are left and must still hear that it has
    // already claimed, so that rule comes before the used-up one. The claimed counter takes any
    // other answer as well, hence a lower bound.
    EXPECT_GE(claimed, 5);  // each account that redeemed, asking again
}

TEST_F(OpsServicesTest, TheTableLeavesOutEachMalformedCodeAndKeepsUses) {
    EXPECT_EQ(Code("FEW")["code"], 0);
    // Loads over the table from set-up. FEW returns with a limit of 6 instead of 5, and the use
    // just made must survive that. An entry with an error is left out and yields one message,
    // while the entries beside it still load.
    std::vector<std::string> errors = LoadGiftCodes(services->database(), R"({"codes": [
        {"code": "FEW", "startTime": 0, "endTime": 2000000000, "maxExchange": 6, "pack": {}},
        {"code": "", "startTime": 0, "endTime": 1, "maxExchange": 1},
        {"code": "X1", "startTime": "soon", "endTime": 1, "maxExchange": 1},
        {"code": "X2", "startTime": 5, "endTime": 1, "maxExchange": 1},
        {"code": "X3", "startTime": 0, "endTime": 1, "maxExchange": 0},
        {"code": "X4", "startTime": 0, "endTime": 4294967296, "maxExchange": 1},
        {"code": "X5", "startTime": 0, "endTime": 1, "maxExchange": 1,
         "pack": {"items": [{"item": {"code": "钻石"}, "quantity": 0}]}},
        {"code": "X6", "startTime": 0, "endTime": 1, "maxExchange": 1,
         "pack": {"items": [{"item": {"code": 5}, "quantity": 1}]}},
        7]})");
    ASSERT_EQ(errors.size(), 8u);
    // Messages name the position in the list, counted from 0. FEW at 0 is good, so the first error
    // belongs to entry 1.
    EXPECT_NE(errors[0].find("codes[1].code"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("codes[2].startTime"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("codes[3].endTime is before its startTime"), std::string::npos)
        << errors[2];
    EXPECT_NE(errors[3].find("codes[4].maxExchange"), std::string::npos) << errors[3];
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit number can hold.
    EXPECT_NE(errors[4].find("codes[5].endTime"), std::string::npos) << errors[4];
    EXPECT_NE(errors[5].find("codes[6].pack.items[0].quantity"), std::string::npos) << errors[5];
    EXPECT_NE(errors[6].find("codes[7].pack.items[0].item.code"), std::string::npos) << errors[6];
    EXPECT_NE(errors[7].find("codes[8] is not an object"), std::string::npos) << errors[7];
    EXPECT_EQ(GiftCodeUses(services->database(), "FEW"), 1);
    // -1 means that the code is not in the table, as opposed to 0 for one never used.
    EXPECT_EQ(GiftCodeUses(services->database(), "X1"), -1);
    // Text that is no JSON at all gives a single error for the whole load instead of one for each
    // entry.
    EXPECT_EQ(LoadGiftCodes(services->database(), "not json").size(), 1u);
}

TEST_F(OpsServicesTest, TheSinkTakesOnlyWellShapedSignedMessages) {
    // The sign is an HMAC-SHA256 in hex over the compact dump of data alone, not of the whole
    // body. Whitespace or a different field order in that text would give another sign.
    auto send = [&](const char* path, const Json& data, const char* key, bool withSign = true) {
        Json body{{"data", data}};
        if (withSign) body["sign"] = engine::HmacSha256Hex(key, data.dump());
        auto r = client->Post(path, body.dump(), "application/json");
        return r ? Json::parse(r->body, nullptr, false).value("code", -1) : -1;
    };
    const Json tili = Json::array(
        {{{"appid", "a"},
          {"template_id", "t"},
          {"user_id", "u"},
          {"data", {{"thing2", {{"value", "满"}}}, {"character_string1", {{"value", "30"}}}}},
          {"date", "1"}}});
    const Json version = Json::array({{{"appid", "a"}, {"template_id", "t"}, {"user_id", "u"}}});
    const char* wx = "/message/wx/subscribe/send";
    const char* upload = "/message/subscribe/hotUpdates/upload";
    // Each variant starts as a copy of the good message and changes one thing, so a refusal can
    // have only that cause.
    Json noDate = tili;
    noDate[0].erase("date");
    Json otherThing = tili;
    otherThing[0]["data"] = {{"thing3", {{"value", "x"}}}};
    struct Case {
        // The sends run while this table is being built, from top to bottom; the loop below only
        // compares their answers. Each path has its own key: a sign made with the other one gives
        // 40001, while a missing sign or a bad shape gives 40000.
        const char* what;
        int code, expected;
    } cases[] = {
        {"a stamina send", send(wx, tili, "msgkey000012"), 0},
        {"an update upload", send(upload, version, "updkey009"), 0},
        {"the upload's key on a send", send(wx, tili, "updkey009"), 40001},
        {"no sign", send(wx, tili, "msgkey000012", false), 40000},
        {"no date", send(wx, noDate, "msgkey000012"), 40000},
        {"half a daily-challenge body", send(wx, otherThing, "msgkey000012"), 40000},
        {"no entries", send(upload, Json::array(), "updkey009"), 40000},
        {"data not a list", send(upload, Json::object(), "updkey009"), 40000},
    };
    for (const Case& c : cases) EXPECT_EQ(c.code, c.expected) << c.what;
    EXPECT_NE(Json::parse(client->Post(wx, "not json", "application/json")->body)["code"], 0);
    // Only the first two rows were accepted, so a refused message leaves nothing in the database.
    EXPECT_EQ(LoadMessages(services->database()).size(), 2u);
}

}  // namespace services
