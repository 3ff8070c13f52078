#pragma once
// The game backend's rank service: this week's region ranking, each region's sample
// of players, the player ranking, the pass reports, the weekly region reward and the
// players' region changes, per app id. A week runs from Monday 00:00 to the next, on
// the services' clock in their zone.
#include <cstdint>
#include <functional>
#include <string>

#include "services/database.h"
#include "services/router.h"

namespace services {

struct RankOptions {
    std::function<int64_t()> nowMs{};           // the services' clock, ms since 1970 UTC
    int64_t zoneOffsetSeconds = 0;              // where the week and the day turn
    int seedPlayers = 0;                        // synthetic players added to every week
    int sampleSize = 5;                         // players in a region's sample
    std::function<std::string()> avatarBase{};  // where the seed players' pictures are
};

AreaMigrations RankMigrations();
void AddRankRoutes(Router& router, Database& db, RankOptions options);

// The region table the service knows: id 1 to 34 and 0 "其他".
inline constexpr int kRankRegionCount = 35;
const char* RankRegionName(int64_t id);  // null for an id outside the table

// The local day (days since 1970-01-01) and the first day (a Monday) of its week.
int64_t RankDay(int64_t ms, int64_t zoneOffsetSeconds);
int64_t RankWeek(int64_t ms, int64_t zoneOffsetSeconds);

}  // namespace services
