#pragma once
// For tests that boot the main scene straight on the local services: today's
// rollover counted as done. The day check's reply comes back at no fixed frame
// there, and the daily reset's draws would shift the seeded stream of what follows.
#include "core/time_manager.h"
#include "engine/io/clock.h"

namespace testsupport {

inline void MarkTodayRolledOver() {
    engine::DateTime today = engine::Clock::UnbiasedNow();
    game::TimeManager::Instance()->dayOfYear = today.DayOfYear();
    game::TimeManager::Instance()->yearOfYear = today.Year();
}

}  // namespace testsupport
