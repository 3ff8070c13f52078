#pragma once
// Time zones: a fixed offset, or the system's rules. Local dates everywhere use
// TimeZone::Local(), which is the system's zone unless a setting or a test sets it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/result.h"

namespace engine {

class TimeZone {
  public:
    virtual ~TimeZone() = default;
    // Local wall time minus UTC, in 100-ns ticks, at a UTC instant.
    virtual int64_t OffsetAtUtc(int64_t utcTicks) const = 0;
    // The offset that applies to a local wall time (for a wall time that occurs
    // twice, or not at all, around a daylight-saving change: the offset before it).
    virtual int64_t OffsetAtLocal(int64_t localTicks) const = 0;
    virtual std::string Name() const = 0;

    static std::shared_ptr<const TimeZone> Fixed(int offsetMinutes);
    static std::shared_ptr<const TimeZone> System();
    // "+08:00", "-0530", "+08", "UTC", "Z", or "system".
    static Result<std::shared_ptr<const TimeZone>> Parse(std::string_view text);

    static const TimeZone& Local();
    static std::shared_ptr<const TimeZone> LocalShared();
    static void SetLocal(std::shared_ptr<const TimeZone> zone);
};

}  // namespace engine
