/*
 * Runs all the services behind one HTTP server on a thread of its own. Start opens the database,
 * loads the gift codes and adds every route before the server listens, as requests may arrive from
 * then on. Dispatch takes each request through the control endpoint, the log, the faults and the
 * router, in that order. Time comes from the host until SetClock puts a manual time in its place;
 * one mutex guards the clock, the stop flag and the delays being waited out.
 */
#include "services/game_services.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/io/clock.h"
#include "services/announcement_service.h"
#include "services/archive_service.h"
#include "services/cdn_service.h"
#include "services/control_endpoint.h"
#include "services/ops_gift_codes.h"
#include "services/ops_messages.h"
#include "services/rank_avatars.h"
#include "services/rank_service.h"
#include "services/tool_service.h"

namespace services {
namespace {

// Far above any archive: a larger body is refused before it is read.
constexpr size_t kMaxBody = size_t{8} << 20;

// The steady clock does not jump when the system time is changed, but its zero point is arbitrary,
// so only differences between two readings mean anything.
double HostSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ServiceRequest FromHttp(const httplib::Request& req) {
    ServiceRequest r;
    r.method = req.method;
    // The target is the text of the request line with its query, while httplib's path is already
    // decoded. "/a?b=1" gives path "/a" and query "b=1"; without a question mark the whole target
    // is the path.
    const std::string& target = req.target.empty() ? req.path : req.target;
    size_t q = target.find('?');
    r.path = target.substr(0, q);
    if (q != std::string::npos) r.query = target.substr(q + 1);
    // The server adds the peer's addresses as headers of its own: they were not sent.
    for (auto& [k, v] : req.headers)
        if (k != "REMOTE_ADDR" && k != "REMOTE_PORT" && k != "LOCAL_ADDR" && k != "LOCAL_PORT")
            r.headers.emplace_back(k, v);
    r.body = req.body;
    for (auto& [k, v] : req.params) r.params.emplace_back(k, v);
    return r;
}

void Send(httplib::Response& res, const ServiceReply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, "application/json");
}

}  // namespace

engine::Result<std::unique_ptr<GameServices>> GameServices::Start(ServicesOptions options) {
    using R = engine::Result<std::unique_ptr<GameServices>>;
    std::unique_ptr<GameServices> s(new GameServices(std::move(options)));
    auto db = Database::Open(s->options_.databasePath,
                             {ArchiveMigrations(), AnnouncementMigrations(), GiftCodeMigrations(),
                              MessageMigrations(), RankMigrations()});
    if (!db) return R::Fail(db.error());
    s->db_ = std::move(*db);
    if (!s->options_.giftCodesPath.empty()) {
        std::ifstream file(s->options_.giftCodesPath, std::ios::binary);
        if (!file) return R::Fail("cannot read the gift codes " + s->options_.giftCodesPath);
        std::stringstream text;
        text << file.rdbuf();
        // Errors in single gift codes are collected and do not stop the start; only an unreadable
        // file does.
        for (const std::string& error : LoadGiftCodes(*s->db_, text.str()))
            s->loadErrors_.push_back(s->options_.giftCodesPath + ": " + error);
    }
    AddArchiveRoutes(s->router_, *s->db_);
    // The callbacks keep this raw pointer because the object stays at the same address when the
    // unique_ptr is returned. They read it when called, so base() gives the right port although
    // the port is only bound further down.
    GameServices* self = s.get();
    AddToolRoutes(s->router_, *s->db_,
                  {.developerPanel = [self] { return self->options_.developerPanel; },
                   .nowMs = [self] { return self->NowMs(); }});
    AddAnnouncementRoutes(s->router_, *s->db_);
    AddGiftCodeRoutes(s->router_, *s->db_,
                      {.token = [self] { return self->options_.operationsToken; },
                       .nowMs = [self] { return self->NowMs(); },
                       .nowSeconds = [self] { return self->Now(); }});
    AddMessageRoutes(s->router_, *s->db_,
                     {.messageKey = [self] { return self->options_.messageSigningKey; },
                      .updateKey = [self] { return self->options_.updateSigningKey; },
                      .nowMs = [self] { return self->NowMs(); }});
    if (!s->options_.cdnFolder.empty()) AddCdnRoutes(s->router_, s->options_.cdnFolder);
    AddRankRoutes(s->router_, *s->db_,
                  {.nowMs = [self] { return self->NowMs(); },
                   .zoneOffsetSeconds = s->options_.zoneOffsetSeconds,
                   .seedPlayers = s->options_.rankSeedPlayers,
                   .sampleSize = s->options_.rankSampleSize,
                   .avatarBase = [self] { return self->base(); }});
    AddAvatarRoutes(s->router_);

    s->server_ = std::make_unique<httplib::Server>();
    httplib::Server& server = *s->server_;
    server.set_payload_max_length(kMaxBody);
    // One request a connection: a stop never waits for an idle kept-alive one.
    server.set_keep_alive_max_count(1);
    auto handler = [self](const httplib::Request& req, httplib::Response& res) {
        self->Dispatch(req, res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);
    const std::string& host = s->options_.host;
    // Port 0 lets the system choose a free port, which is kept for base().
    if (s->options_.port == 0) {
        s->port_ = server.bind_to_any_port(host);
        if (s->port_ <= 0) return R::Fail("cannot bind the local services to " + host);
    } else {
        if (!server.bind_to_port(host, s->options_.port))
            return R::Fail("cannot bind the local services to " + host + ":" +
                           std::to_string(s->options_.port));
        s->port_ = s->options_.port;
    }
    // The port was bound on the calling thread so that a failure could be returned from Start;
    // this thread only accepts and serves.
    s->thread_ = std::thread([self] { self->server_->listen_after_bind(); });
    // A stop before the server runs would be missed and leave it listening for good.
    for (int i = 0; i < 50'000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (!server.is_running()) return R::Fail("the local services did not start listening");
    return s;
}

GameServices::GameServices(ServicesOptions options) : options_(std::move(options)) {}

// The flag is set and the waiters woken first, or a request held by a long delay would hold up the
// join. The thread is joined before the members go, as its handlers use the router, the log and
// the database. After a failed start the server or the thread may not exist yet.
GameServices::~GameServices() {
    {
        std::lock_guard lock(clockMutex_);
        stopping_ = true;
    }
    clockChanged_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string GameServices::base() const {
    return "http://" + options_.host + ":" + std::to_string(port_);
}

// Seconds and milliseconds change under one lock, so no reader sees a half-set clock. The wake-up
// lets held delays compare themselves with the new time; nothing here switches back to the host's
// clock.
void GameServices::SetClock(double seconds, int64_t unixMs) {
    {
        std::lock_guard lock(clockMutex_);
        manualClock_ = true;
        manualSeconds_ = seconds;
        manualMs_ = unixMs;
    }
    clockChanged_.notify_all();
}

double GameServices::Now() const {
    std::lock_guard lock(clockMutex_);
    return manualClock_ ? manualSeconds_ : HostSeconds();
}

int64_t GameServices::NowMs() const {
    {
        std::lock_guard lock(clockMutex_);
        if (manualClock_) return manualMs_;
    }
    return engine::Clock::UtcNow().ToUnixMilliseconds();
}

bool GameServices::WaitOut(double seconds) {
    // Now() takes the same mutex, so it has to be called before the lock below. A delay of 2 begun
    // at manual time 10 ends once SetClock reaches 12.
    double until = Now() + seconds;
    std::unique_lock lock(clockMutex_);
    auto entry = heldUntil_.insert(until);
    // The host's time moves without telling: look again now and then.
    while (!stopping_ && (manualClock_ ? manualSeconds_ : HostSeconds()) < until)
        clockChanged_.wait_for(lock, std::chrono::milliseconds(5));
    // Erasing by iterator removes only this wait, even when another one ends at the same time.
    heldUntil_.erase(entry);
    return !stopping_;
}

int GameServices::held() const {
    std::lock_guard lock(clockMutex_);
    double now = manualClock_ ? manualSeconds_ : HostSeconds();
    // Counts the waits that end strictly later than now: with ends at 5, 8 and 8 and the time at
    // 5, two are held.
    return static_cast<int>(std::distance(heldUntil_.upper_bound(now), heldUntil_.end()));
}

void GameServices::Dispatch(const httplib::Request& req, httplib::Response& res) {
    ServiceRequest r = FromHttp(req);
    // With control switched off these paths are logged and routed like any other.
    if (options_.control && r.path.starts_with("/control/")) {
        if (!Control(r, res)) Send(res, {404, R"({"code":404,"msg":"no such control"})"});
        return;
    }
    // Logged before the fault is looked up, so a request that is dropped or given a faulty reply
    // still shows in the log.
    log_.Add({r.method, r.path, r.query, r.body, r.headers, Now()});
    if (auto fault = faults_.Take(r)) {
        switch (fault->kind) {
            case FaultKind::Reply:
                res.status = fault->status;
                res.set_content(fault->body, "application/json");
                return;
            case FaultKind::Drop:
                // The headers go out, then the connection closes before the promised body.
                res.set_content_provider(1, "application/json",
                                         [](size_t, size_t, httplib::DataSink&) { return false; });
                return;
            case FaultKind::Delay:
                // After a full wait the break leaves the switch, and the request goes on to the
                // router as usual.
                if (WaitOut(fault->seconds)) break;
                res.status = 503;  // stopped while held: the request is not handled
                return;
        }
    }
    Send(res, router_.Handle(r));
}

bool GameServices::Control(const ServiceRequest& r, httplib::Response& res) {
    auto reply = HandleControl(r, {*db_, faults_, log_});
    if (!reply) return false;
    Send(res, *reply);
    return true;
}

}  // namespace services
