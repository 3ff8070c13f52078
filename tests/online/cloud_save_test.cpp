// The cloud save's client side: the archive envelope, one push in flight, nothing
// pushed before the record is taken in, and every fault kind of the services' own
// program met by the client.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "core/save_local_manager.h"
#include "core/ta_manager.h"
#include "economy/money_manager.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/io/http.h"
#include "engine/io/http_fake.h"
#include "engine/io/settings.h"
#include "online/archive_envelope.h"
#include "online/net_manager.h"
#include "platform/sdk_manager.h"
#include "platform/taptap_adapter.h"
#include "tests/core/core_services_fixture.h"

using namespace game;

namespace {

constexpr const char* kAppId = "bb7k2q9d4m1x8c3p6z";

struct CloudSaveTest : coretest::CoreServicesTest {
    void SetUp() override {
        CoreServicesTest::SetUp();
        engine::Settings::Set("app_id", kAppId);
        engine::Settings::Set("save_service_url", "http://svc");
    }
    void TearDown() override {
        engine::Http::Reset();
        CoreServicesTest::TearDown();
    }
    static void LogIn(const std::string& user) {
        static_cast<TapTapAdapter*>(SDKManager::Instance()->adapter.get())->uID = user;
    }
    static bool Logged(const std::string& text) {
        for (const auto& line : engine::Log::Lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST_F(CloudSaveTest, ArchiveEnvelopeVectors) {
    // RFC 4231 cases 1, 2 and 6 through the archive key, then archives as the pull meets them.
    struct Vector {
        const char* what;
        std::string key, payload, digest;
    } vectors[] = {
        {"RFC 4231 case 1", std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"RFC 4231 case 2", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"RFC 4231 case 6", std::string(131, '\xaa'),
         "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Vector& v : vectors) {
        engine::Settings::Set("archive_signing_key", v.key);
        EXPECT_EQ(SignArchivePayload(v.payload), v.digest + "$" + v.payload) << v.what;
    }

    engine::Settings::Set("archive_signing_key", "devkey0local0only0");
    // A record signed with that key outside the game: gold 321, a name, the app as owner.
    const std::string known =
        "c7bed9554e63e6c09a7631890260d7b7559ab40e71350e4c099fe0e1e2dfd7ca$"
        "H4sIAAAAAAAC/6tWSs/"
        "PSXHOL80rUbIyNjLUM9BRKi1OLfJLzE1VslJ6sbDnRcusFw2NT9ctUtJRyi9IzfNMAYonJZlnGxVa"
        "ppjkGlZYJBsXmFUp1QIAG6c3rksAAAA=";
    const std::string payload = known.substr(65);
    std::string upper = known.substr(0, 64);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string oneCharOff = known;
    oneCharOff[70] = oneCharOff[70] == 'A' ? 'B' : 'A';
    struct Archive {
        const char* what;
        std::string text;
        bool accepted;
        const char* log;  // a line the check writes
    } archives[] = {
        {"a known archive", known, true, "签名通过"},
        {"its digest in upper case", upper + "$" + payload, false, "校验失败"},
        {"its payload changed by one character", oneCharOff, false, "校验失败"},
        {"the payload unsigned", payload, true, "成功解压"},
        {"plain JSON", R"({"goldCount": 321, "userName": "行脚老客"})", true, "不需要解压"},
        {"base64 that is no gzip", SignArchivePayload("QUJDRA=="), false, "存档无法解压"},
        {"JSON that is no record", "[321]", false, "存档不是存档记录"},
        {"another player's record", R"({"goldCount": 321, "openId": "someone"})", false,
         "使用了别人的存档"},
    };
    SaveLocalManager* saves = SaveLocalManager::Instance();
    for (const Archive& a : archives) {
        engine::Log::Clear();
        std::optional<Save> save = saves->GetSaveFromRemoteJson(a.text);
        EXPECT_EQ(save.has_value(), a.accepted) << a.what;
        if (save) {
            EXPECT_FLOAT_EQ(save->goldCount, 321) << a.what;
            EXPECT_EQ(save->userName, "行脚老客") << a.what;
        }
        EXPECT_TRUE(Logged(a.log)) << a.what;
    }
    // The archive key stays out of the log.
    EXPECT_FALSE(Logged("devkey0local0only0"));
}

TEST_F(CloudSaveTest, OnePushInFlightAndARetryCarriesTheNewestRecord) {
    auto fake = std::make_shared<engine::FakeHttpTransport>();
    int status = 500;
    fake->On("POST", "http://svc/game/archive/v2/push", [&](const engine::HttpRequest&) {
        return engine::HttpResult::FromStatus(status, R"({"code": 200, "msg": "ok"})");
    });
    engine::Http::SetTransport(fake);
    SaveLocalManager* saves = SaveLocalManager::Instance();
    LogIn("u1");
    auto archiveOf = [&](size_t i) {
        return engine::ReadRecord<TO_SaveData>(fake->requests().at(i).body).value().archive;
    };

    saves->SaveAsJSON();  // before the managers took the record in: nothing
    EXPECT_TRUE(fake->requests().empty());
    saves->InitSaveData();
    saves->curSave.userName = "first";
    saves->PostRemoteSave();
    ASSERT_EQ(fake->requests().size(), 1u);
    saves->curSave.userName = "second";
    saves->PostRemoteSave();
    saves->curSave.userName = "third";
    saves->PostRemoteSave();
    EXPECT_EQ(fake->requests().size(), 1u);  // the newer saves wait
    Frames(2);                               // the 500 arrives
    EXPECT_TRUE(Logged("HTTP/1.1 500"));
    status = 200;
    Frames(60 * 5 + 2);  // the retry, 5 s of real time later
    ASSERT_EQ(fake->requests().size(), 2u);
    EXPECT_EQ(archiveOf(1), PackArchive(saves->curSave.ToJson()));
    EXPECT_NE(archiveOf(1), archiveOf(0));
    Frames(60 * 10);
    EXPECT_EQ(fake->requests().size(), 2u);  // the newest landed: nothing more to send
    EXPECT_TRUE(Logged("上传存档成功 code: 200"));

    // A refused push (4xx) ends its attempt; the record goes with the next save.
    status = 400;
    engine::Log::Clear();
    saves->PostRemoteSave();
    Frames(60 * 10);
    EXPECT_EQ(fake->requests().size(), 3u);
    EXPECT_TRUE(Logged("请求放弃"));
    status = 200;
    saves->PostRemoteSave();
    Frames(2);
    EXPECT_EQ(fake->requests().size(), 4u);
}

TEST_F(CloudSaveTest, AccountDeletionTellsItsOutcome) {
    UseTipTemplate();
    engine::Settings::Set("tool_service_url", "http://tools");
    auto fake = std::make_shared<engine::FakeHttpTransport>();
    std::string reply = R"({"code": 0, "msg": "whatever"})";
    fake->On("POST", "http://tools/game/tool/delUser", [&](const engine::HttpRequest&) {
        return engine::HttpResult::FromStatus(200, reply);
    });
    engine::Http::SetTransport(fake);
    LogIn("u1");
    NetManager::Instance()->ClearSave();
    Frames(2);
    ASSERT_EQ(fake->requests().size(), 1u);
    EXPECT_EQ(fake->requests()[0].body,
              R"({"del_users":[{"appid":"bb7k2q9d4m1x8c3p6z","user_id":"u1"}]})");
    reply = R"({"code": 3, "msg": "没有这个玩家"})";
    NetManager::Instance()->ClearSave();
    Frames(2);
    EXPECT_EQ(TipsShown(),
              (std::vector<std::string>{"清档完成，重启游戏后生效", "清档失败:没有这个玩家"}));
}

TEST_F(CloudSaveTest, APullThatFailsIsTriedAgainUntilItYieldsARecord) {
    auto fake = std::make_shared<engine::FakeHttpTransport>();
    std::vector<engine::HttpResult> replies = {
        engine::HttpResult::FromStatus(404, "no"),  // any failure, a 4xx too
        engine::HttpResult::FromStatus(200, ""),    // an empty reply
        engine::HttpResult::FromStatus(200, R"({"code": 2, "updated": 99999999999})"),
    };
    size_t next = 0;
    fake->On("GET", "http://svc/*", [&](const engine::HttpRequest&) {
        return replies[std::min(next++, replies.size() - 1)];
    });
    engine::Http::SetTransport(fake);
    int called = 0;
    GET_LoginData got;
    NetManager::Instance()->Get<GET_LoginData>(
        "/game/archive/pull?x=1",
        [&](const GET_LoginData& r) {
            ++called;
            got = r;
        },
        true);
    Frames(60 * 11 + 4);
    EXPECT_EQ(fake->requests().size(), 3u);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(got.code, 2);
    EXPECT_EQ(got.updated, 0);  // out of range, unread: kept at 0
    EXPECT_TRUE(Logged(kGetEmptyText));
}

// The services' own program as the peer: each fault kind once, the client coming
// through every one.
struct ServicesProgramTest : CloudSaveTest {
    pid_t pid = -1;
    std::string base;
    void SetUp() override {
        CloudSaveTest::SetUp();
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // a crashed test leaves no program behind
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execl(GAME_SERVICES_EXE, GAME_SERVICES_EXE, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* said = fdopen(out[0], "r");
        int port = 0;
        ASSERT_EQ(std::fscanf(said, "listening on %d", &port), 1);
        std::fclose(said);
        base = "http://127.0.0.1:" + std::to_string(port);
        engine::Settings::Set("save_service_url", base);
    }
    void TearDown() override {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        CloudSaveTest::TearDown();
    }
    void Control(const std::string& path, const std::string& body) {
        engine::HttpCall c = engine::Http::Send(engine::HttpRequest::PostJson(base + path, body));
        ASSERT_TRUE(engine::Http::Await(c, 5));
        ASSERT_EQ(c.result().status, 200) << c.result().body << c.result().error;
    }
    // Frames until `done`, a host millisecond apart (for the replies), or `frames` run.
    template <class F>
    bool FramesUntil(F done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            engine::Engine::RunFrame(1.0 / 60);
        }
        return done();
    }
};

TEST_F(ServicesProgramTest, EveryFaultKindIsMetAndTheNewestRecordLands) {
    SaveLocalManager* saves = SaveLocalManager::Instance();
    LogIn("u1");
    saves->InitSaveData();
    struct Case {
        const char* kind;
        const char* extra;
        bool pushRetries;  // else the push gives up and the next save carries the record
    } cases[] = {
        {"status", R"("status": 503)", true},
        {"drop", "", true},
        {"delay", R"("seconds": 2)", true},
        {"status", R"("status": 404)", false},
        {"garbage", "", false},
        {"empty", "", false},
    };
    int gold = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.kind) + " " + k.extra);
        std::string fault = std::string(R"({"method": "POST", "path": "/game/archive/v2/push", )") +
                            R"("kind": ")" + k.kind + R"(", "count": 1)" +
                            (*k.extra ? std::string(", ") + k.extra : "") + "}";
        Control("/control/fault", fault);
        engine::Log::Clear();
        MoneyManager::Instance()->goldCount = static_cast<float>(++gold);
        saves->SaveAsJSON();
        // A delay of 2 s of the host's time outlasts the client's 30 s on the frames' clock.
        ASSERT_TRUE(
            FramesUntil([] { return Logged("上传存档成功") || Logged("请求放弃"); }, 60 * 40));
        EXPECT_EQ(Logged("请求放弃"), !k.pushRetries);
        if (!k.pushRetries) {
            engine::Log::Clear();
            saves->SaveAsJSON();  // the next save
            EXPECT_TRUE(FramesUntil([] { return Logged("上传存档成功"); }, 60 * 10));
        }
        EXPECT_EQ(engine::Time::timeScale(), 1.f);
        // The attempt that timed out is still handled once its delay ends (it carried
        // the same record as its retry): let it land before the next case.
        if (std::string(k.kind) == "delay") std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    // What the services hold is the newest record.
    bool pulled = false;
    NetManager::Instance()->Get<GET_LoginData>(
        "/game/archive/pull?appid=" + std::string(kAppId) + "&userId=u1",
        [&](const GET_LoginData& r) {
            pulled = true;
            auto save = saves->GetSaveFromRemoteJson(r.gameArchive);
            ASSERT_TRUE(save);
            EXPECT_FLOAT_EQ(save->goldCount, static_cast<float>(gold));
        },
        false);
    EXPECT_TRUE(FramesUntil([&] { return pulled; }, 600));
}
