#pragma once
// What a handler of the local services sees of a request and gives back.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace services {

using Json = nlohmann::ordered_json;
using Headers = std::vector<std::pair<std::string, std::string>>;

struct ServiceRequest {
    std::string method;
    std::string path;   // as sent, without the query
    std::string query;  // as sent (still percent-encoded), without the "?"
    Headers headers;
    std::string body;
    std::vector<std::pair<std::string, std::string>> params;  // the query, decoded

    // The first value of a query key; empty when absent.
    std::string Param(const std::string& key) const;
    bool HasParam(const std::string& key) const;
};

struct ServiceReply {
    int status = 200;
    std::string body;

    static ServiceReply Of(const Json& json) { return {200, json.dump()}; }
    // A body or query the service cannot read.
    static ServiceReply BadRequest(const std::string& why);
};

// The body as a JSON object, or null when it is none.
Json ParseObject(const std::string& body);
// A member that must be text; false when it is missing or of another type.
bool TextMember(const Json& object, const char* key, std::string& out);

}  // namespace services
