#pragma once
// The game's clocks, all injectable:
// - the device clock, which the user can set to anything;
// - the unmovable clock: a monotonic count anchored to the device clock when the
//   source is installed, so that moving the system time does not move it;
// - local dates in TimeZone::Local() (the system's zone, or the "time_zone" setting).
// The game runs on the system's clocks. Tests and the headless driver install a
// stepped source that moves with the frames (by Time::unscaledTime) from a set start,
// and move either clock on its own.
#include <cstdint>
#include <memory>

#include "engine/io/date_time.h"

namespace engine {

class ClockSource {
  public:
    virtual ~ClockSource() = default;
    // UTC ticks of the device's clock.
    virtual int64_t DeviceUtcTicks() = 0;
    // A count of ticks from any origin that never jumps.
    virtual int64_t MonotonicTicks() = 0;
};

class Clock {
  public:
    static DateTime UtcNow();       // device clock
    static DateTime Now();          // device clock, local date
    static DateTime UnbiasedNow();  // the unmovable clock, local date
    static DateTime UnbiasedUtcNow();

    // Both clocks read `instant` now and move from there.
    static void UseSteppedClock(DateTime instant);
    static void UseSystemClock();
    static void SetSource(std::unique_ptr<ClockSource> source);

    static void Set(DateTime instant);  // both clocks
    // Moves stop at 0001-01-01 and 9999-12-31; a NaN moves nothing.
    static void Move(double seconds);        // both clocks
    static void MoveDevice(double seconds);  // as a user changing the system time
    static void MoveUnbiased(double seconds);

    // The local zone from the "time_zone" setting ("+08:00", "UTC"; empty or
    // "system" for the system's zone). A bad value is logged and the system's zone kept.
    static void UseTimeZoneSetting();

    // The system's clocks and zone again (tests call it when they finish).
    static void Reset();
};

}  // namespace engine
