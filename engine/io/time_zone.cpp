/*
 * Answers how far local time stands from UTC, either by a constant number of minutes or by asking
 * the C library for the rules in force at a given instant. Parse turns a text into one of these
 * zones, and SetLocal puts a zone in the one process-wide slot that Local and LocalShared read.
 * The slot starts as the system zone on first use. Offsets are handed out in ticks, while a fixed
 * zone stores minutes.
 */
#include "engine/io/time_zone.h"

#include <ctime>

#include "engine/io/date_time.h"
#include "engine/io/digits.h"

namespace engine {
namespace {

constexpr int64_t kTicksPerMinute = DateTime::kTicksPerSecond * 60;

class FixedZone final : public TimeZone {
  public:
    explicit FixedZone(int minutes) : minutes_(minutes) {}
    int64_t OffsetAtUtc(int64_t) const override { return minutes_ * kTicksPerMinute; }
    int64_t OffsetAtLocal(int64_t) const override { return minutes_ * kTicksPerMinute; }
    std::string Name() const override { return DateTime::FormatOffset(minutes_ * kTicksPerMinute); }

  private:
    int minutes_;
};

// The rules of the TZ database that the C library reads (the TZ variable or /etc/localtime).
class SystemZone final : public TimeZone {
  public:
    int64_t OffsetAtUtc(int64_t utcTicks) const override {
        time_t seconds =
            static_cast<time_t>((utcTicks - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond);
        tm parts{};
        // A time the C library cannot break down gets the offset of UTC.
        if (!localtime_r(&seconds, &parts)) return 0;
        return static_cast<int64_t>(parts.tm_gmtoff) * DateTime::kTicksPerSecond;
    }
    int64_t OffsetAtLocal(int64_t localTicks) const override {
        // The offset depends on the UTC instant, which is not known yet, so the wall time is first
        // read as if it were UTC and the offset found there corrects it. At a steady +08:00, 12:00
        // gives a guess of 8 hours, and the second lookup asks about 04:00 UTC.
        int64_t guess = OffsetAtUtc(localTicks);
        return OffsetAtUtc(localTicks - guess);
    }
    std::string Name() const override { return "system"; }
};

std::shared_ptr<const TimeZone>& LocalZone() {
    static std::shared_ptr<const TimeZone> zone = TimeZone::System();
    return zone;
}

}  // namespace

std::shared_ptr<const TimeZone> TimeZone::Fixed(int offsetMinutes) {
    return std::make_shared<FixedZone>(offsetMinutes);
}

std::shared_ptr<const TimeZone> TimeZone::System() {
    static auto zone = std::make_shared<SystemZone>();
    return zone;
}

Result<std::shared_ptr<const TimeZone>> TimeZone::Parse(std::string_view text) {
    using R = Result<std::shared_ptr<const TimeZone>>;
    if (text == "system") return System();
    if (text == "UTC" || text == "Z") return Fixed(0);
    std::string_view s = text;
    int hours = 0, minutes = 0;
    bool ok = !s.empty() && (s[0] == '+' || s[0] == '-');
    // The sign is kept apart and applied to the whole sum: "-0530" gives -(5 * 60 + 30) = -330
    // minutes, not -300 + 30.
    int sign = ok && s[0] == '-' ? -1 : 1;
    if (ok) s.remove_prefix(1);
    ok = ok && TakeDigits(s, 2, hours);
    if (ok && !s.empty()) {
        if (s[0] == ':') s.remove_prefix(1);
        ok = TakeDigits(s, 2, minutes) && s.empty();
    }
    // The hour is limited on its own, so "+14:59" still passes and "+15" fails.
    if (!ok || hours > 14 || minutes > 59)
        return R::Fail("time zone: expected +HH:MM, UTC or system, got \"" + std::string(text) +
                       "\"");
    return Fixed(sign * (hours * 60 + minutes));
}

// The reference may end with the next SetLocal; LocalShared's pointer keeps its zone alive past
// that.
const TimeZone& TimeZone::Local() {
    return *LocalZone();
}
std::shared_ptr<const TimeZone> TimeZone::LocalShared() {
    return LocalZone();
}

void TimeZone::SetLocal(std::shared_ptr<const TimeZone> zone) {
    LocalZone() = zone ? std::move(zone) : System();
}

}  // namespace engine
