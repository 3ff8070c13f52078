#pragma once
// The one router of the local services: each service area adds its routes by method
// and exact path.
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "services/service_types.h"

namespace services {

class Router {
  public:
    using Handler = std::function<ServiceReply(const ServiceRequest&)>;

    void Add(const std::string& method, const std::string& path, Handler handler);
    // For every path that starts with the prefix and has no route of its own.
    void AddPrefix(const std::string& method, const std::string& prefix, Handler handler);
    // The route's reply, or 404 for a path no area serves.
    ServiceReply Handle(const ServiceRequest& request) const;

  private:
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    std::map<std::pair<std::string, std::string>, Handler> prefixes_;
};

}  // namespace services
