#pragma once
// Every request the services received, in arrival order, with its headers and the
// time on the services' clock.
#include <mutex>
#include <string>
#include <vector>

#include "services/service_types.h"

namespace services {

struct LoggedRequest {
    std::string method, path, query, body;
    Headers headers;
    double time = 0;

    // "METHOD PATH?QUERY BODY" ("?QUERY" and " BODY" only when there are some).
    std::string OneLine() const;
    Json ToJson() const;
};

class RequestLog {
  public:
    void Add(LoggedRequest request);
    // The requests from index `from` on.
    std::vector<LoggedRequest> Since(size_t from) const;
    size_t Size() const;

  private:
    mutable std::mutex mutex_;
    std::vector<LoggedRequest> requests_;
};

}  // namespace services
