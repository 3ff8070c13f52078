/*
 * Reads query parameters and JSON bodies in forms a handler can test, and builds the 400 reply for
 * input it rejects.
 */
#include "services/service_types.h"

namespace services {

std::string ServiceRequest::Param(const std::string& key) const {
    for (auto& [k, v] : params)
        if (k == key) return v;
    return {};
}

bool ServiceRequest::HasParam(const std::string& key) const {
    for (auto& [k, v] : params)
        if (k == key) return true;
    return false;
}

ServiceReply ServiceReply::BadRequest(const std::string& why) {
    return {400, Json{{"code", 400}, {"msg", why}}.dump()};
}

Json ParseObject(const std::string& body) {
    // With exceptions off, malformed text gives a discarded value, which is no object and so ends
    // as null.
    Json j = Json::parse(body, nullptr, false);
    return j.is_object() ? j : Json();
}

bool TextMember(const Json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    // Written only on success, so a failed lookup leaves out as it was.
    out = it->get<std::string>();
    return true;
}

}  // namespace services
