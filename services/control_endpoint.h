#pragma once
// The control endpoint of the game_services program, under /control/ on the same
// server (never logged, never faulted):
//   POST /control/fault  {"method": "POST", "path": "/game/archive/v2/push",
//                         "kind": "status"|"garbage"|"empty"|"drop"|"delay",
//                         "status": 500, "body": "...", "seconds": 2, "count": 3}
//        "count" limits the fault to that many requests (absent: until cleared);
//   POST /control/clear  {"method": ..., "path": ...}, or {} for every fault;
//   GET  /control/requests?from=N  {"requests": [{method, path, query, body,
//                                    headers, time}, ...]} from the N-th on;
//   POST /control/archive {"appid", "userId", "archive"}: stores an archive;
//   POST /control/announcement {"category", "title", "content"}: publishes one;
//   POST /control/announcement/clear {"category"}.
#include <optional>

#include "services/database.h"
#include "services/faults.h"
#include "services/request_log.h"

namespace services {

struct ControlTargets {
    Database& db;
    FaultTable& faults;
    const RequestLog& log;
};

// The reply, or none for a path the endpoint does not have.
std::optional<ServiceReply> HandleControl(const ServiceRequest& r, ControlTargets targets);
// A fault from its JSON form (as POST /control/fault takes it); none when malformed.
std::optional<Fault> FaultFromJson(const Json& j);

}  // namespace services
