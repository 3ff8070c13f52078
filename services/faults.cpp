/*
 * Holds at most one fault per method and path and hands each request the one it meets. The public
 * methods take the mutex, while Erase expects it to be held already and would deadlock if it took
 * it again.
 */
#include "services/faults.h"

#include <algorithm>

namespace services {

void FaultTable::Set(Fault fault) {
    std::lock_guard lock(mutex_);
    Erase(fault.method, fault.path);
    faults_.push_back(std::move(fault));
}

void FaultTable::Clear(const std::string& method, const std::string& path) {
    std::lock_guard lock(mutex_);
    Erase(method, path);
}

void FaultTable::Erase(const std::string& method, const std::string& path) {
    std::erase_if(faults_, [&](const Fault& f) { return f.method == method && f.path == path; });
}

void FaultTable::ClearAll() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::optional<Fault> FaultTable::Take(const ServiceRequest& request) {
    std::lock_guard lock(mutex_);
    std::string withQuery = request.path + "?" + request.query;
    // The fault on the exact query wins over the one on the bare path.
    auto match = std::find_if(faults_.begin(), faults_.end(), [&](const Fault& f) {
        return f.method == request.method && f.path == withQuery;
    });
    if (match == faults_.end())
        match = std::find_if(faults_.begin(), faults_.end(), [&](const Fault& f) {
            return f.method == request.method && f.path == request.path;
        });
    if (match == faults_.end()) return std::nullopt;
    // Copied first, because the last use erases the entry. With 3 remaining, the third request
    // removes the fault; -1 is never counted down.
    Fault taken = *match;
    if (match->remaining > 0 && --match->remaining == 0) faults_.erase(match);
    return taken;
}

}  // namespace services
