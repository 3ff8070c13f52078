#pragma once
// The local game services on one HTTP server: the save-archive service, the tool
// service, the game backend's announcements, the operations service's gift codes and
// the subscription-message sink, over one database. The game starts
// them in-process when a service address is left empty; the game_services program
// serves them on their own for tests, with the control endpoint.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/result.h"
#include "services/database.h"
#include "services/faults.h"
#include "services/request_log.h"
#include "services/router.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace services {

struct ServicesOptions {
    std::string host = "127.0.0.1";
    int port = 0;                           // 0: a free port
    std::string databasePath = ":memory:";  // created when missing
    bool developerPanel = false;            // account deletion allowed
    bool control = false;                   // the control endpoint under /control/
    // The operations service's bearer token ("Bearer ..."), its table of gift codes
    // (a JSON file, read at start; empty for none) and the subscription messages' keys.
    // With an empty token or key every such request is refused.
    std::string operationsToken{};
    std::string giftCodesPath{};
    std::string messageSigningKey{};
    std::string updateSigningKey{};
    std::string cdnFolder{};        // served under /cdn/ (empty: not served)
    int rankSeedPlayers = 0;        // synthetic players in every week's standings
    int rankSampleSize = 5;         // players in a region's sample
    int64_t zoneOffsetSeconds = 0;  // where the rank service's days and weeks turn
};

class GameServices {
  public:
    static engine::Result<std::unique_ptr<GameServices>> Start(ServicesOptions options);
    ~GameServices();  // stops the server; held requests are let go
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    int port() const { return port_; }
    // "http://host:port"
    std::string base() const;

    Database& database() { return *db_; }
    FaultTable& faults() { return faults_; }
    const RequestLog& requests() const { return log_; }

    // By default delays count the host's time and the time service reads the host's
    // clock. A host that steps its own time (the game) drives both from then on.
    void SetClock(double seconds, int64_t unixMs);
    // Requests waiting out a delay fault whose time has not come: one whose time is
    // up no longer counts, though its reply may still be on the way.
    int held() const;
    // What the start-up left out of its tables (malformed gift codes), one line each.
    const std::vector<std::string>& loadErrors() const { return loadErrors_; }

  private:
    explicit GameServices(ServicesOptions options);
    void Dispatch(const httplib::Request& req, httplib::Response& res);
    bool Control(const ServiceRequest& r, httplib::Response& res);
    double Now() const;
    int64_t NowMs() const;
    // False when the services stop meanwhile: the held request is then dropped.
    bool WaitOut(double seconds);

    ServicesOptions options_;
    std::unique_ptr<Database> db_;
    Router router_;
    FaultTable faults_;
    RequestLog log_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex clockMutex_;
    std::condition_variable clockChanged_;
    bool manualClock_ = false;
    double manualSeconds_ = 0;
    int64_t manualMs_ = 0;
    bool stopping_ = false;
    std::multiset<double> heldUntil_;  // under clockMutex_
    std::vector<std::string> loadErrors_;
};

}  // namespace services
