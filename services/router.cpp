/*
 * Looks a request up by method and exact path, then by prefix, and answers 404 when neither
 * matches. Adding the same pair again replaces its handler.
 */
#include "services/router.h"

namespace services {

void Router::Add(const std::string& method, const std::string& path, Handler handler) {
    routes_[{method, path}] = std::move(handler);
}

void Router::AddPrefix(const std::string& method, const std::string& prefix, Handler handler) {
    prefixes_[{method, prefix}] = std::move(handler);
}

ServiceReply Router::Handle(const ServiceRequest& request) const {
    auto it = routes_.find({request.method, request.path});
    // Prefixes run in sorted order, so of /a/ and /a/b/ the shorter one takes /a/b/c.
    if (it == routes_.end())
        for (const auto& [key, handler] : prefixes_)
            if (key.first == request.method && request.path.starts_with(key.second))
                return handler(request);
    if (it == routes_.end())
        return {404, Json{{"code", 404}, {"msg", "no such route: " + request.path}}.dump()};
    return it->second(request);
}

}  // namespace services
