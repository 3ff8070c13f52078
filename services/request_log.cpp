/*
 * Keeps received requests in a growing list behind one mutex and renders a single request as text
 * or JSON. Since returns copies, so a caller reads them without the lock.
 */
#include "services/request_log.h"

namespace services {

std::string LoggedRequest::OneLine() const {
    std::string line = method + " " + path;
    if (!query.empty()) line += "?" + query;
    if (!body.empty()) line += " " + body;
    return line;
}

Json LoggedRequest::ToJson() const {
    Json h = Json::object();
    // The names become object keys, so a repeated header keeps only its last value.
    for (auto& [k, v] : headers) h[k] = v;
    return Json{{"method", method}, {"path", path}, {"query", query},
                {"body", body},     {"headers", h}, {"time", time}};
}

void RequestLog::Add(LoggedRequest request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
}

std::vector<LoggedRequest> RequestLog::Since(size_t from) const {
    std::lock_guard lock(mutex_);
    // With 3 entries, from 1 gives the last two and from 3 an empty list.
    if (from >= requests_.size()) return {};
    return {requests_.begin() + static_cast<std::ptrdiff_t>(from), requests_.end()};
}

size_t RequestLog::Size() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

}  // namespace services
