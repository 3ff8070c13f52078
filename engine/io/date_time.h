#pragma once
// Calendar dates with a time of day, as the game's platform keeps them: 100-ns
// ticks since 0001-01-01T00:00:00 (proleptic Gregorian) and a kind that says
// whether the ticks count UTC, local wall time, or an unstated zone.
//
// The 64-bit code (ToBinary / FromBinary) is the platform's own: a UTC date is
// its ticks with kind bits 01 on top; an unstated date is its bare ticks, which
// are read back as a plain count of local wall time; a local date is stored as
// its UTC instant with bit 63 set, so it reads back as the same instant under any
// time zone (shown in the reader's zone). The clocks hand out local dates, so
// codes written from Clock::Now() or Clock::UnbiasedNow() carry the local mark.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/result.h"
#include "engine/io/time_zone.h"

namespace engine {

enum class DateKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
  public:
    static constexpr int64_t kTicksPerMillisecond = 10'000;
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    DateTime() = default;
    // Ticks outside 0001-01-01 .. 9999-12-31 are clamped to that range.
    DateTime(int64_t ticks, DateKind kind);
    // Out-of-range parts carry over (month 13 is January of the next year).
    static DateTime Of(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                       DateKind kind = DateKind::Unspecified);
    static DateTime FromUnixMilliseconds(int64_t ms);  // a UTC date

    int64_t ticks() const { return ticks_; }
    DateKind kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfYear() const;  // 1 to 366
    int DayOfWeek() const;  // Sunday 0 to Saturday 6
    DateTime Date() const;  // midnight of the same day, same kind

    DateTime AddTicks(int64_t ticks) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(int days) const { return AddTicks(days * kTicksPerDay); }

    // As the platform does: ToUniversal takes an unstated date as local time,
    // ToLocal takes it as UTC.
    DateTime ToUniversal(const TimeZone& zone = TimeZone::Local()) const;
    DateTime ToLocal(const TimeZone& zone = TimeZone::Local()) const;
    int64_t ToUnixMilliseconds(const TimeZone& zone = TimeZone::Local()) const;

    int64_t ToBinary(const TimeZone& zone = TimeZone::Local()) const;
    static Result<DateTime> FromBinary(int64_t code, const TimeZone& zone = TimeZone::Local());

    // 2026-01-05T10:00:00+08:00 for a local date, ...Z for UTC, no suffix when
    // unstated; a fraction of a second is written with up to seven digits.
    std::string ToIso8601(const TimeZone& zone = TimeZone::Local()) const;
    // A date with an offset becomes a local date in `zone`; "Z" a UTC date; none an
    // unstated one. A date alone is midnight; seconds and their fraction may be left out.
    static Result<DateTime> ParseIso8601(std::string_view text,
                                         const TimeZone& zone = TimeZone::Local());
    // "+08:00" for an offset in ticks.
    static std::string FormatOffset(int64_t offsetTicks);

    // Dates compare by their ticks alone, whatever their kinds (as on the platform).
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.ticks_ <=> b.ticks_;
    }
    // The difference in ticks.
    friend int64_t operator-(const DateTime& a, const DateTime& b) { return a.ticks_ - b.ticks_; }

  private:
    struct Civil {
        int year, month, day;
    };
    Civil Parts() const;

    int64_t ticks_ = 0;
    DateKind kind_ = DateKind::Unspecified;
};

}  // namespace engine
