/*
 * Picks a service's base address afresh on each call, the setting first and the shared in-process
 * address second.
 */
#include "online/service_address.h"

#include "engine/io/settings.h"

namespace game {
namespace {
std::string& Embedded() {
    static std::string base;
    return base;
}
}  // namespace

std::string ServiceBase(std::string_view key) {
    std::string base = engine::Settings::String(key);
    while (!base.empty() && base.back() == '/') base.pop_back();
    // A setting of just "/" is stripped to nothing and so falls back too.
    return base.empty() ? Embedded() : base;
}

void SetEmbeddedServiceBase(std::string base) {
    Embedded() = std::move(base);
}

}  // namespace game
