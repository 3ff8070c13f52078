/*
 * Exercises the HTTP client twice over: against a real server on a loopback port, and against a
 * scripted transport that needs no network. A request is sent from the test thread, and its reply
 * becomes visible only while frames run, so the tests pump frames until the call is done or its
 * callback has run. The real server is shared by its whole suite, while the fake is made anew for
 * each test. The base fixture resets the client and engine around every test.
 */
#include "engine/io/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "engine/base/time.h"
#include "engine/io/http_fake.h"
#include "engine/io/json_record.h"
#include "engine/scene/game_object.h"
#include "io_test_support.h"

namespace {

using engine::Http;
using engine::HttpOutcome;
using engine::HttpRequest;
using engine::HttpResult;

// A real server on 127.0.0.1 for the whole suite.
class Peer {
  public:
    // The routes are registered before the server thread starts, and the constructor returns once
    // the server is running, so a test can send its first request at once.
    Peer() {
        server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            if (res.status != 204)
                res.set_content("body of " + std::string(req.matches[1]), "text/plain");
        });
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            engine::OrderedJson j;
            j["method"] = req.method;
            j["query"] = req.get_param_value("q");
            j["token"] = req.get_header_value("X-Token");
            j["type"] = req.get_header_value("Content-Type");
            j["body"] = req.body;
            res.set_content(j.dump(), "application/json");
        };
        server_.Get("/echo", echo);
        server_.Post("/echo", echo);
        server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            // The length is given because the body holds a zero byte: 3 bytes of mark, then a, 0,
            // b and 0xff make 7. The literal is split so that the a isn't read as another hex
            // digit of \xBF.
            res.set_content(std::string("\xEF\xBB\xBF"
                                        "a\0b\xff",
                                        7),
                            "application/octet-stream");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Holds the reply for at most 500 * 10 ms = 5 s, and ends early when the server is
            // being destroyed.
            for (int i = 0; i < 500 && !release_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        server_.Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(Url("/status/201"));
        });
        // One request per connection, so that stopping never waits for an idle one.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Listening blocks, so it gets its own thread; the port is already bound and known by
        // then.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Peer() {
        // Set before stopping, or the join could wait for a /slow handler to sleep out its 5
        // seconds.
        release_ = true;
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Written by the test thread and read by handlers on the server's threads, hence atomic.
    std::atomic<bool> release_{false};

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A port with nothing listening on it.
int ClosedPort() {
    // Binding with port 0 makes the system pick a free port, and getsockname tells which. The
    // socket is closed without ever listening, so a connection to that port is refused.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

struct HttpTest : iotest::IoTest {
    static inline Peer* peer = nullptr;
    static void SetUpTestSuite() { peer = new Peer; }
    static void TearDownTestSuite() {
        delete peer;
        peer = nullptr;
    }
    static HttpResult Fetch(HttpRequest request) {
        engine::HttpCall call = Http::Send(std::move(request));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(FramesUntil([&] { return call.done(); }));
        return call.result();
    }
};

TEST_F(HttpTest, StatusCodesTellSuccessFromProtocolErrors) {
    // 399 and 400 stand on either side of the border between success and protocol error.
    struct Case {
        int status;
        HttpOutcome outcome;
    } cases[] = {{200, HttpOutcome::Success},       {204, HttpOutcome::Success},
                 {399, HttpOutcome::Success},       {400, HttpOutcome::ProtocolError},
                 {404, HttpOutcome::ProtocolError}, {500, HttpOutcome::ProtocolError}};
    for (auto& c : cases) {
        HttpResult r = Fetch(HttpRequest::Get(peer->Url("/status/" + std::to_string(c.status))));
        EXPECT_EQ(r.outcome, c.outcome) << c.status;
        EXPECT_EQ(r.status, c.status);
        if (c.status != 204) {
            EXPECT_EQ(r.text(), "body of " + std::to_string(c.status));
        }
        if (c.outcome == HttpOutcome::Success) {
            EXPECT_EQ(r.error, "");
        } else {
            EXPECT_NE(r.error.find(std::to_string(c.status)), std::string::npos) << r.error;
        }
    }
    // The client follows the redirect itself: the status seen is that of the target, not the 302.
    HttpResult moved = Fetch(HttpRequest::Get(peer->Url("/moved")));
    EXPECT_EQ(moved.status, 201);
}

TEST_F(HttpTest, HeadersAndBodiesReachThePeer) {
    HttpResult get = Fetch(HttpRequest::Get(peer->Url("/echo?q=a%20b")).Header("X-Token", "t1"));
    ASSERT_TRUE(get.ok()) << get.error;
    auto j = engine::OrderedJson::parse(get.text());
    EXPECT_EQ(j["method"], "GET");
    EXPECT_EQ(j["query"], "a b");
    EXPECT_EQ(j["token"], "t1");

    std::string json = R"({"userId":"u1","archive":"行脚"})";
    HttpResult post = Fetch(HttpRequest::PostJson(peer->Url("/echo"), json));
    ASSERT_TRUE(post.ok()) << post.error;
    j = engine::OrderedJson::parse(post.text());
    EXPECT_EQ(j["method"], "POST");
    EXPECT_EQ(j["type"], "application/json");
    EXPECT_EQ(j["body"], json);

    HttpResult form = Fetch(HttpRequest::PostForm(peer->Url("/echo"), {{"a", "1 2"}, {"b", "&"}}));
    j = engine::OrderedJson::parse(form.text());
    EXPECT_EQ(j["type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(j["body"], "a=1+2&b=%26");
}

TEST_F(HttpTest, BodyComesAsBytesAndAsText) {
    HttpResult r = Fetch(HttpRequest::Get(peer->Url("/bytes")));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.bytes().size(), 7u);
    // Index 4 is the zero byte, after the 3 mark bytes and the a. Text drops the mark but must not
    // stop at the zero, which leaves 7 - 3 = 4 bytes.
    EXPECT_EQ(r.bytes()[4], 0);
    EXPECT_EQ(r.bytes()[6], 0xff);
    EXPECT_EQ(r.text(), std::string_view("a\0b\xff", 4));  // without the byte-order mark
}

TEST_F(HttpTest, TimeOutAndRefusedConnectionAreConnectionErrors) {
    auto begin = std::chrono::steady_clock::now();
    // The handler would hold the reply for 5 s, so finishing within 3 s shows that the 0.2 s limit
    // ended the call. No response was received, hence status 0.
    HttpResult late = Fetch(HttpRequest::Get(peer->Url("/slow")).Timeout(0.2));
    EXPECT_EQ(late.outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(late.status, 0);
    EXPECT_NE(late.error.find("imed out"), std::string::npos) << late.error;
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));

    HttpResult refused =
        Fetch(HttpRequest::Get("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x"));
    EXPECT_EQ(refused.outcome, HttpOutcome::ConnectionError);
    EXPECT_FALSE(refused.error.empty());

    HttpResult relative = Fetch(HttpRequest::Get("/game/archive/pull"));
    EXPECT_EQ(relative.outcome, HttpOutcome::ConnectionError);
    EXPECT_NE(relative.error.find("absolute"), std::string::npos);
    HttpResult otherScheme = Fetch(HttpRequest::Get("file:///etc/passwd"));
    EXPECT_EQ(otherScheme.outcome, HttpOutcome::ConnectionError);
}

struct Fetcher : engine::Component {
    std::string url;
    HttpResult result;
    int64_t doneFrame = -1;
    // The routine is suspended at co_await until the reply is delivered. The result is stored
    // before doneFrame, so a doneFrame of 0 or more tells the test that the result can be read.
    engine::Routine Run() {
        result = co_await Http::Send(HttpRequest::Get(url));
        doneFrame = engine::Time::frameCount();
    }
};

TEST_F(HttpTest, ARoutineAwaitsTheReply) {
    auto* fetcher = engine::GameObject::Create("fetcher")->AddComponent<Fetcher>();
    fetcher->url = peer->Url("/status/200");
    fetcher->StartRoutine(fetcher->Run());
    ASSERT_TRUE(FramesUntil([&] { return fetcher->doneFrame >= 0; }));
    EXPECT_TRUE(fetcher->result.ok());
    EXPECT_EQ(fetcher->result.text(), "body of 200");
}

TEST_F(HttpTest, RepliesArriveOnTheMainThreadInTheDeliveryPhase) {
    std::thread::id main = std::this_thread::get_id();
    std::thread::id seen;
    bool delivered = false;
    Http::Send(HttpRequest::Get(peer->Url("/status/200")), [&](const HttpResult& r) {
        seen = std::this_thread::get_id();
        delivered = r.ok();
    });
    // Leaves real time for the reply to arrive while no frame runs. The request must still count
    // as pending, since delivery and not arrival completes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(delivered);  // no frame, no delivery
    EXPECT_EQ(Http::Pending(), 1u);
    ASSERT_TRUE(FramesUntil([&] { return delivered; }));
    EXPECT_EQ(seen, main);
    EXPECT_EQ(Http::Pending(), 0u);
}

struct FakeTest : iotest::IoTest {
    std::shared_ptr<engine::FakeHttpTransport> fake = std::make_shared<engine::FakeHttpTransport>();
    void SetUp() override {
        IoTest::SetUp();
        // Installed after the base set-up, because that resets the client.
        Http::SetTransport(fake);
    }
};

TEST_F(FakeTest, ScriptedRepliesComeAtTheNextFrame) {
    fake->On("GET", "http://svc/tool/ms",
             HttpResult::FromStatus(200, R"({"res":"1767578400000"})"));
    // The star stands for the rest of the address, so this also answers /game/archive/v2/push. The
    // address with no script gets a connection error, yet it is still recorded among the requests.
    fake->On("POST", "http://svc/game/*", HttpResult::FromStatus(500, "down"));
    auto time = Http::Send(HttpRequest::Get("http://svc/tool/ms"));
    auto push = Http::Send(HttpRequest::PostJson("http://svc/game/archive/v2/push", "{}"));
    auto other = Http::Send(HttpRequest::Get("http://svc/elsewhere"));
    EXPECT_FALSE(time.done());
    Frame();
    ASSERT_TRUE(time.done() && push.done() && other.done());
    EXPECT_EQ(time.result().text(), R"({"res":"1767578400000"})");
    EXPECT_EQ(push.result().outcome, HttpOutcome::ProtocolError);
    EXPECT_EQ(push.result().error, "HTTP/1.1 500");
    EXPECT_EQ(other.result().outcome, HttpOutcome::ConnectionError);
    ASSERT_EQ(fake->requests().size(), 3u);
    EXPECT_EQ(fake->requests()[1].HeaderValue("content-type"), "application/json");
}

TEST_F(FakeTest, HeldRepliesWaitAndAShutdownDropsThem) {
    fake->On("GET", "http://svc/a", HttpResult::FromStatus(200, "a"));
    fake->Hold(true);
    auto a = Http::Send(HttpRequest::Get("http://svc/a"));
    Frame();
    EXPECT_FALSE(a.done());
    // Release returns how many held replies it let go; the caller still sees its reply no sooner
    // than the next frame.
    EXPECT_EQ(fake->Release(), 1u);
    Frame();
    EXPECT_TRUE(a.done());

    bool called = false;
    Http::Send(HttpRequest::Get("http://svc/a"), [&](const HttpResult&) { called = true; });
    engine::Engine::Shutdown();
    fake->Release();  // too late: whoever asked is gone
    Frame();
    EXPECT_FALSE(called);
}

}  // namespace
