#pragma once
// The tool service: the developer panel's account deletion, and the time service.
#include <cstdint>
#include <functional>

#include "services/database.h"
#include "services/router.h"

namespace services {

struct ToolOptions {
    // Account deletion is done only while the developer panel is on.
    std::function<bool()> developerPanel;
    // Milliseconds since 1970-01-01 UTC on the device clock.
    std::function<int64_t()> nowMs;
};

void AddToolRoutes(Router& router, Database& db, ToolOptions options);

}  // namespace services
