#pragma once
// Faults the services play instead of their own handling, per method and path (a
// path with a query matches that query only): a reply of any status and body (a 4xx
// or 5xx, a garbage or an empty body), a dropped connection, or a delay before the
// ordinary handling; for a number of requests or until cleared.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/service_types.h"

namespace services {

enum class FaultKind { Reply, Drop, Delay };

struct Fault {
    std::string method{};
    std::string path{};  // may carry "?query"
    FaultKind kind = FaultKind::Reply;
    int status = 200;
    std::string body{};
    double seconds = 0;  // for a delay
    int remaining = -1;  // requests left; -1 until cleared
};

class FaultTable {
  public:
    // Replaces the fault on the same method and path.
    void Set(Fault fault);
    void Clear(const std::string& method, const std::string& path);
    void ClearAll();
    // The fault this request meets, counted against its remaining requests.
    std::optional<Fault> Take(const ServiceRequest& request);

  private:
    void Erase(const std::string& method, const std::string& path);
    std::mutex mutex_;
    std::vector<Fault> faults_;
};

}  // namespace services
