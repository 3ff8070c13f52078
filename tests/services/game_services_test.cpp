// The local game services over HTTP: the routes, bad input, the faults and the log.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

#include "services/announcement_service.h"
#include "services/archive_service.h"
#include "services/game_services.h"

namespace services {
namespace {

// Members are destroyed in reverse order, so the client closes its connection before the server
// behind it stops.
struct Served {
    std::unique_ptr<GameServices> services;
    std::unique_ptr<httplib::Client> client;
};

// Starts a server with the given options and a client on the port it reports. The read timeout
// turns a reply that never comes into a failed result after five seconds instead of a hung test.
Served Serve(ServicesOptions options = {}) {
    auto started = GameServices::Start(std::move(options));
    EXPECT_TRUE(started) << started.error();
    Served s{std::move(*started), nullptr};
    s.client = std::make_unique<httplib::Client>("127.0.0.1", s.services->port());
    s.client->set_read_timeout(5, 0);
    return s;
}

// Parses without exceptions: a body that is not JSON gives a discarded value, and a missing reply
// gives null, so the caller's comparison fails rather than the whole run.
Json Body(const httplib::Result& r) {
    EXPECT_TRUE(r) << httplib::to_string(r.error());
    return r ? Json::parse(r->body, nullptr, false) : Json();
}

httplib::Result Push(httplib::Client& c, const std::string& user, const std::string& archive) {
    Json body{{"userId", user}, {"appid", "app"}, {"appVersion", "1.0.0"}, {"archive", archive}};
    return c.Post("/game/archive/v2/push", body.dump(), "application/json");
}

TEST(GameServicesTest, ArchivesAreStoredVerbatimPerPlayerWithAPushCounter) {
    Served s = Serve();
    auto& c = *s.client;
    // A pull answers code 2 when nothing is stored and 0 when an archive is found, while a push
    // reports success as 200.
    EXPECT_EQ(Body(c.Get("/game/archive/pull?appid=app&userId=u1&appVersion=1&updated=-1"))["code"],
              2);
    // Holds characters that form decoding or a wrong character set would alter, so equality after
    // the round trip shows the text was stored untouched.
    const std::string archive = "ab$H4sI+/=中文";
    EXPECT_EQ(Body(Push(c, "u1", archive)), (Json{{"code", 200}, {"msg", "ok"}, {"updated", 1}}));
    EXPECT_EQ(Body(Push(c, "u1", archive + "2"))["updated"], 2);
    Json pulled = Body(c.Get("/game/archive/pull?appid=app&userId=u1&appVersion=1&updated=-1"));
    EXPECT_EQ(pulled["code"], 0);
    EXPECT_EQ(pulled["gameArchive"], archive + "2");
    EXPECT_EQ(pulled["updated"], 2);
    // Another player, another app: nothing.
    EXPECT_EQ(Body(c.Get("/game/archive/pull?appid=app&userId=u2"))["code"], 2);
    EXPECT_EQ(Body(c.Get("/game/archive/pull?appid=other&userId=u1"))["code"], 2);
    // Ids are query values: one holding "&" and quotes reaches the store as it is.
    Push(c, "a'b&c", "x");
    // The query decodes to a'b&c, the id pushed as plain JSON text, so both routes must arrive at
    // the same key.
    EXPECT_EQ(Body(c.Get("/game/archive/pull?appid=app&userId=a%27b%26c"))["gameArchive"], "x");
}

TEST(GameServicesTest, MalformedRequestsAreRefusedWith400) {
    // The panel is on so that the two delUser rows reach the check of their body; without it
    // deletion is refused for another reason.
    Served s = Serve({.developerPanel = true});
    auto& c = *s.client;
    struct Case {
        const char* method;
        const char* path;
        const char* body;
    } cases[] = {
        {"POST", "/game/archive/v2/push", "not json"},
        {"POST", "/game/archive/v2/push", "[1, 2]"},
        {"POST", "/game/archive/v2/push", R"({"userId": "u", "appid": "app"})"},
        {"POST", "/game/archive/v2/push", R"({"userId": "u", "appid": "app", "archive": 5})"},
        {"POST", "/game/archive/v2/push", R"({"userId": "", "appid": "app", "archive": "x"})"},
        {"POST", "/game/tool/delUser", R"({"del_users": {"appid": "app"}})"},
        {"POST", "/game/tool/delUser", R"({"del_users": [{"appid": "app"}]})"},
        {"GET", "/game/archive/pull?appid=app", ""},
        {"GET", "/game/announcement/category/maintenance?openid=u", ""},
    };
    for (const Case& k : cases) {
        auto r = std::string(k.method) == "GET" ? c.Get(k.path)
                                                : c.Post(k.path, k.body, "application/json");
        ASSERT_TRUE(r) << k.path;
        EXPECT_EQ(r->status, 400) << k.path << " " << k.body;
    }
    // An unknown route is told apart from a known route with bad input.
    EXPECT_EQ(c.Get("/game/no/such/route")->status, 404);
}

TEST(GameServicesTest, AccountDeletionOnlyWithTheDeveloperPanel) {
    const std::string del = R"({"del_users": [{"appid": "app", "user_id": "u1"}]})";
    for (bool panel : {false, true}) {
        Served s = Serve({.developerPanel = panel});
        auto& c = *s.client;
        Push(c, "u1", "kept?");
        Json reply = Body(c.Post("/game/tool/delUser", del, "application/json"));
        // The panel flag is the expected value itself: deletion reports 0 only with it, and only
        // then does the later pull find nothing. The push before it makes sure there is something
        // to delete.
        EXPECT_EQ(reply["code"] == 0, panel) << reply;
        EXPECT_EQ(Body(c.Get("/game/archive/pull?appid=app&userId=u1"))["code"] == 2, panel);
    }
}

TEST(GameServicesTest, TimeAndMaintenanceAnswers) {
    Served s = Serve();
    auto& c = *s.client;
    // The first value is the host's running time in seconds, used for delays and log times; the
    // second is the wall clock in milliseconds, which /tool/ms returns.
    s.services->SetClock(12.5, 1767578400123);
    EXPECT_EQ(Body(c.Get("/tool/ms")), (Json{{"res", 1767578400123}}));
    const char* path =
        "/game/announcement/category/maintenance?appid=app&openid=u&app_version=1.0.0&category="
        "system_maintenance";
    EXPECT_TRUE(Body(c.Get(path))["res"].is_null());
    // No category is given, and the entry is served under system_maintenance, so that is the
    // default. Before it is stored and after it is cleared, res is null rather than absent.
    StoreAnnouncement(s.services->database(), {.title = "维护", .content = "停服两小时"});
    Json res = Body(c.Get(path))["res"];
    EXPECT_EQ(res["title"], "维护");
    EXPECT_EQ(res["content"], "停服两小时");
    ClearAnnouncement(s.services->database(), "system_maintenance");
    EXPECT_TRUE(Body(c.Get(path))["res"].is_null());
}

TEST(GameServicesTest, FaultsPerPathForANumberOfRequestsOrUntilCleared) {
    Served s = Serve();
    auto& c = *s.client;
    FaultTable& faults = s.services->faults();
    // remaining counts matching requests down, so the third one gets the ordinary answer. Faults
    // set without it, as further down, last until they are cleared.
    faults.Set(
        {.method = "GET", .path = "/tool/ms", .status = 503, .body = "busy", .remaining = 2});
    EXPECT_EQ(c.Get("/tool/ms")->status, 503);
    EXPECT_EQ(c.Get("/tool/ms")->body, "busy");
    EXPECT_EQ(c.Get("/tool/ms")->status, 200);  // two requests only

    // A fault on a query meets that query only.
    faults.Set({.method = "GET", .path = "/game/archive/pull?appid=app&userId=u9", .status = 418});
    EXPECT_EQ(c.Get("/game/archive/pull?appid=app&userId=u9")->status, 418);
    // Status 200 although u8 has no archive: the absence is told in the body's code, not in the
    // HTTP status.
    EXPECT_EQ(c.Get("/game/archive/pull?appid=app&userId=u8")->status, 200);
    faults.Clear("GET", "/game/archive/pull?appid=app&userId=u9");
    EXPECT_EQ(c.Get("/game/archive/pull?appid=app&userId=u9")->status, 200);

    faults.Set({.method = "GET", .path = "/tool/ms", .kind = FaultKind::Drop});
    EXPECT_FALSE(c.Get("/tool/ms"));  // the connection closes before the body
    EXPECT_FALSE(c.Get("/tool/ms"));  // until cleared
    faults.ClearAll();
    EXPECT_EQ(c.Get("/tool/ms")->status, 200);
}

TEST(GameServicesTest, ADelayHoldsTheReplyUntilTheHostsClockHasMoved) {
    Served s = Serve();
    s.services->SetClock(100, 0);
    s.services->faults().Set(
        {.method = "GET", .path = "/tool/ms", .kind = FaultKind::Delay, .seconds = 2});
    // The request blocks until the clock moves, so it needs a thread of its own while this one
    // sets the clock.
    auto reply = std::async(std::launch::async, [&] { return s.client->Get("/tool/ms"); });
    // Waits up to about a second for the request to be held. Moving the clock earlier would start
    // the delay from the later time, and the reply would not be due at 102.
    for (int i = 0; i < 500 && s.services->held() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(s.services->held(), 1);
    s.services->SetClock(101.9, 0);
    // Held from 100 for 2 seconds, the reply is due at 102. At 101.9 it must stay held, however
    // much real time passes.
    EXPECT_EQ(reply.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    s.services->SetClock(102, 0);
    auto r = reply.get();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);  // then the ordinary answer
    EXPECT_EQ(s.services->held(), 0);
}

TEST(GameServicesTest, TheLogKeepsEveryRequestButTheControlOnes) {
    Served s = Serve({.control = true});
    auto& c = *s.client;
    s.services->SetClock(7, 0);
    c.Get("/game/archive/pull?appid=a%20b&userId=u", {{"openid", "u"}, {"appid", "a b"}});
    Push(c, "u", "z");
    auto fault =
        c.Post("/control/fault", R"({"method": "GET", "path": "/tool/ms", "kind": "empty"})",
               "application/json");
    EXPECT_EQ(fault->status, 200);
    // The empty fault replaces the reply's body, but the request still enters the log.
    EXPECT_EQ(c.Get("/tool/ms")->body, "");
    EXPECT_EQ(c.Post("/control/fault", R"({"method": "GET", "path": "/x", "kind": "melt"})",
                     "application/json")
                  ->status,
              400);
    auto logged = s.services->requests().Since(0);
    // The pull, the push and /tool/ms; neither of the two calls to /control/fault is counted.
    ASSERT_EQ(logged.size(), 3u);
    // The logged path keeps its percent encoding as sent, while header values appear just as the
    // client gave them.
    EXPECT_EQ(logged[0].OneLine(), "GET /game/archive/pull?appid=a%20b&userId=u");
    EXPECT_EQ(logged[0].time, 7);
    Json headers = logged[0].ToJson()["headers"];
    EXPECT_EQ(headers["openid"], "u");
    EXPECT_EQ(headers["appid"], "a b");
    EXPECT_FALSE(headers.contains("REMOTE_ADDR"));
    EXPECT_TRUE(logged[1].OneLine().starts_with("POST /game/archive/v2/push {\"userId\":\"u\""));
    // Starting from 1 skips the pull, which leaves the push at position 0 and /tool/ms at 1.
    Json listed = Body(c.Get("/control/requests?from=1"));
    ASSERT_EQ(listed["requests"].size(), 2u);
    EXPECT_EQ(listed["requests"][1]["path"], "/tool/ms");
}

TEST(GameServicesTest, TheDatabaseKeepsItsArchivesAndRefusesANewerSchema) {
    auto file = std::filesystem::path(std::getenv("GAME_USER_DATA")) / "services_test.db";
    // Needs GAME_USER_DATA in the environment. A file left by an earlier run would already hold an
    // archive and a changed schema number, so it is removed first.
    std::filesystem::remove(file);
    {
        Served s = Serve({.databasePath = file.string()});
        Push(*s.client, "u1", "first");
        EXPECT_EQ(s.services->database().AreaVersion("archive"), 1);
        EXPECT_EQ(s.services->database().AreaVersion("announcement"), 1);
    }
    {
        // The block above has ended, so the first server has let go of the file, and what is read
        // here comes from disk.
        Served s = Serve({.databasePath = file.string()});
        EXPECT_EQ(Body(s.client->Get("/game/archive/pull?appid=app&userId=u1"))["gameArchive"],
                  "first");
        // The database is shared with the server's threads, so direct use of it takes its lock
        // first. Version 9 is beyond what the program knows, which makes the next start refuse the
        // file.
        auto lock = s.services->database().Lock();
        EXPECT_TRUE(s.services->database().Prepare("PRAGMA user_version = 9").Run());
    }
    auto refused = GameServices::Start({.databasePath = file.string()});
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("newer"), std::string::npos) << refused.error();
}

}  // namespace
}  // namespace services
