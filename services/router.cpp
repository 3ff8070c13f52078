#include "services/router.h"

namespace services {

void Router::Add(const std::string& method, const std::string& path, Handler handler) {
    routes_[{method, path}] = std::move(handler);
}

ServiceReply Router::Handle(const ServiceRequest& request) const {
    auto it = routes_.find({request.method, request.path});
    if (it == routes_.end())
        return {404, Json{{"code", 404}, {"msg", "no such route: " + request.path}}.dump()};
    return it->second(request);
}

}  // namespace services
