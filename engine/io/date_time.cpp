/*
 * Holds a date as a count of ticks from 0001-01-01 plus a kind (UTC, local or unspecified), and
 * works out the calendar fields from the count on each request. The constructor clamps the count
 * to the calendar, and the arithmetic and conversions build their results through it. Two
 * day-number functions link the count to year, month and day, using 1970-01-01 as their zero.
 * Conversions take the time zone as an argument, and the kind decides whether an offset applies.
 * The binary and ISO 8601 forms carry the kind too, so a reader can restore it.
 */
#include "engine/io/date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/io/digits.h"

namespace engine {
namespace {

// A date code keeps the ticks in its low 62 bits. Bit 62 marks UTC, bit 63 marks local, and
// neither means unspecified.
constexpr int64_t kKindUtcBit = int64_t{1} << 62;
// Unsigned, because bit 63 is the sign bit of an int64_t.
constexpr uint64_t kKindLocalBit = uint64_t{1} << 63;
constexpr int64_t kTicksMask = (int64_t{1} << 62) - 1;
constexpr int64_t kTicksCeiling = int64_t{1} << 62;
constexpr int64_t kDaysTo1970 = 719'162;  // days from 0001-01-01 to 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Division rounds towards zero, so a negative year is shifted first to get the floor: -1 gives
    // era -1, not 0.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 gives the days before that month: April is 155
    // / 5 = 31.
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01 the year is 1969, era 4, day 135080 of
    // the era: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year and 400-year eras.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Takes out the leap days so that dividing by 365 gives the year. The last term serves the
    // era's final day: for 146096 the sum is 146096 - 100 + 4 - 1 = 145999, which gives year 399
    // and not 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the year before, so they get one year back.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// `m` must be 1 to 12, since it indexes the table directly.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

int64_t Clamp(int64_t ticks) {
    return std::clamp<int64_t>(ticks, 0, DateTime::kMaxTicks);
}

// Leaves `s` untouched when the character does not match, so a caller can try an optional part and
// go on.
bool Take(std::string_view& s, char c) {
    if (s.empty() || s[0] != c) return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

// With the count clamped to 0 and above, the divisions and remainders in the getters have no
// negative values to deal with.
DateTime::DateTime(int64_t ticks, DateKind kind) : ticks_(Clamp(ticks)), kind_(kind) {}

// Parts out of range carry over instead of failing: month 13 of 2023 is January 2024, day 0 is the
// last day of the month before, and hour 25 runs into the next day.
DateTime DateTime::Of(int year, int month, int day, int hour, int minute, int second,
                      DateKind kind) {
    int64_t months = int64_t{year} * 12 + (month - 1);
    // Rounds down for negative month counts too, so that `m` stays within 1 to 12.
    int64_t y = months >= 0 ? months / 12 : (months - 11) / 12;
    int64_t m = months - y * 12 + 1;
    int64_t days = DaysFromCivil(y, m, 1) + kDaysTo1970 + (day - 1);
    int64_t ticks = days * kTicksPerDay +
                    (int64_t{hour} * 3600 + int64_t{minute} * 60 + second) * kTicksPerSecond;
    return DateTime(ticks, kind);
}

DateTime DateTime::FromUnixMilliseconds(int64_t ms) {
    // Beyond the calendar's range either way the date clamps.
    constexpr int64_t kMaxMs = (kMaxTicks - kUnixEpochTicks) / kTicksPerMillisecond;
    constexpr int64_t kMinMs = -kUnixEpochTicks / kTicksPerMillisecond;
    // Clamped before the multiplication, which could overflow for a far-off value.
    ms = std::clamp(ms, kMinMs, kMaxMs);
    return DateTime(kUnixEpochTicks + ms * kTicksPerMillisecond, DateKind::Utc);
}

// Each call runs the whole conversion, so code that needs several fields should take them from one
// result.
DateTime::Civil DateTime::Parts() const {
    Civil c{};
    CivilFromDays(ticks_ / kTicksPerDay - kDaysTo1970, c.year, c.month, c.day);
    return c;
}

int DateTime::Year() const {
    return Parts().year;
}
int DateTime::Month() const {
    return Parts().month;
}
int DateTime::Day() const {
    return Parts().day;
}
int DateTime::Hour() const {
    return static_cast<int>(ticks_ / (kTicksPerSecond * 3600) % 24);
}
int DateTime::Minute() const {
    return static_cast<int>(ticks_ / (kTicksPerSecond * 60) % 60);
}
int DateTime::Second() const {
    return static_cast<int>(ticks_ / kTicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000);
}

// Counts from 1: the first of February is day 32.
int DateTime::DayOfYear() const {
    Civil c = Parts();
    return static_cast<int>(ticks_ / kTicksPerDay - (DaysFromCivil(c.year, 1, 1) + kDaysTo1970)) +
           1;
}

// Sunday is 0. Day 0 of the calendar gives (0 + 1) % 7 = 1, Monday.
int DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const {
    return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_);
}

DateTime DateTime::AddTicks(int64_t ticks) const {
    // Saturating: a sum beyond the calendar clamps rather than wrapping.
    int64_t sum = 0;
    // The count is not negative, so only a large positive addend can overflow. A sum below zero is
    // a normal value here, and the constructor clamps it to the calendar's start.
    if (__builtin_add_overflow(ticks_, ticks, &sum)) sum = ticks > 0 ? kMaxTicks : 0;
    return DateTime(sum, kind_);
}

DateTime DateTime::AddSeconds(double seconds) const {
    double ticks = std::round(seconds * kTicksPerSecond);
    // Written as a negated "less than" so that NaN enters the branch too, since converting it to
    // an integer is undefined; it ends at the calendar's start. The bound lies just under 2^63,
    // about 9.223e18, which keeps the cast in range.
    if (!(std::abs(ticks) < 9.2e18)) ticks = ticks > 0 ? 9.2e18 : -9.2e18;
    return AddTicks(static_cast<int64_t>(ticks));
}

// An unspecified date is taken as local here, while ToLocal takes it as UTC, so either conversion
// shifts it. In a zone of +08:00, 08:00 becomes 00:00 UTC.
DateTime DateTime::ToUniversal(const TimeZone& zone) const {
    if (kind_ == DateKind::Utc) return *this;
    return DateTime(ticks_ - zone.OffsetAtLocal(ticks_), DateKind::Utc);
}

DateTime DateTime::ToLocal(const TimeZone& zone) const {
    if (kind_ == DateKind::Local) return *this;
    return DateTime(ticks_ + zone.OffsetAtUtc(ticks_), DateKind::Local);
}

int64_t DateTime::ToUnixMilliseconds(const TimeZone& zone) const {
    int64_t ticks = ToUniversal(zone).ticks_ - kUnixEpochTicks;
    // Floor, so that a date before 1970 does not round towards it.
    int64_t ms = ticks / kTicksPerMillisecond;
    // One tick before 1970 gives a quotient of 0 and a negative remainder, so the result is -1.
    return ticks % kTicksPerMillisecond < 0 ? ms - 1 : ms;
}

int64_t DateTime::ToBinary(const TimeZone& zone) const {
    switch (kind_) {
        case DateKind::Utc:
            return ticks_ | kKindUtcBit;
        case DateKind::Unspecified:
            return ticks_;
        case DateKind::Local: {
            // A local date is stored as its UTC instant, so that another zone reads the same
            // moment. East of UTC the first hours of 0001-01-01 come out negative.
            int64_t stored = ticks_ - zone.OffsetAtLocal(ticks_);
            if (stored < 0)
                stored += kTicksCeiling;  // wraps into the 62 bits, as the platform does
            // Set through an unsigned value, as the marker is the sign bit; codes of local dates
            // are therefore negative.
            return static_cast<int64_t>(static_cast<uint64_t>(stored) | kKindLocalBit);
        }
    }
    return ticks_;
}

Result<DateTime> DateTime::FromBinary(int64_t code, const TimeZone& zone) {
    if (static_cast<uint64_t>(code) & kKindLocalBit) {
        int64_t ticks = code & kTicksMask;
        // Values in the last day below 2^62 are negative instants that ToBinary wrapped. Midnight
        // of 0001-01-01 at +08:00 was stored as 2^62 less eight hours, and becomes minus eight
        // hours again.
        if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
        // The zone is asked about an instant within the calendar, even where the stored one lies
        // just before it.
        int64_t offset = zone.OffsetAtUtc(Clamp(ticks));
        ticks += offset;
        // Still negative when the reading zone has a smaller offset than the writing one. Minus
        // eight hours read in UTC becomes 16:00 on 0001-01-01.
        if (ticks < 0) ticks += kTicksPerDay;
        if (ticks < 0 || ticks > kMaxTicks)
            return Result<DateTime>::Fail("date code " + std::to_string(code) +
                                          " is outside the calendar");
        return DateTime(ticks, DateKind::Local);
    }
    // The mask removes the UTC marker, which is looked at again for the kind below.
    int64_t ticks = code & kTicksMask;
    if (ticks > kMaxTicks)
        return Result<DateTime>::Fail("date code " + std::to_string(code) +
                                      " is outside the calendar");
    return DateTime(ticks, (code & kKindUtcBit) ? DateKind::Utc : DateKind::Unspecified);
}

std::string DateTime::FormatOffset(int64_t offsetTicks) {
    int64_t minutes = offsetTicks / (kTicksPerSecond * 60);
    // The sign is taken before the value is made positive, so -210 minutes divides into 3 and 30
    // and prints as "-03:30".
    char sign = minutes < 0 ? '-' : '+';
    if (minutes < 0) minutes = -minutes;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, static_cast<int>(minutes / 60),
                  static_cast<int>(minutes % 60));
    return buf;
}

std::string DateTime::ToIso8601(const TimeZone& zone) const {
    Civil c = Parts();
    char buf[48];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.year, c.month, c.day,
                          Hour(), Minute(), Second());
    std::string out(buf, static_cast<size_t>(n));
    // The fraction has seven digits, one per power of ten down to the tick, and loses its trailing
    // zeros: 5000000 prints as ".5". As it is not zero, the trimming stops before the point.
    if (int64_t fraction = ticks_ % kTicksPerSecond; fraction != 0) {
        std::snprintf(buf, sizeof buf, ".%07d", static_cast<int>(fraction));
        std::string digits = buf;
        while (digits.back() == '0') digits.pop_back();
        out += digits;
    }
    // An unspecified date gets no suffix, and ParseIso8601 reads such text back as unspecified.
    if (kind_ == DateKind::Utc)
        out += 'Z';
    else if (kind_ == DateKind::Local)
        out += FormatOffset(zone.OffsetAtLocal(ticks_));
    return out;
}

// The suffix decides the kind: none gives unspecified, "Z" gives UTC, and an offset gives a local
// date in `zone`, not in the offset's own zone. The time, its seconds and their fraction are each
// optional and count as zero when left out.
Result<DateTime> DateTime::ParseIso8601(std::string_view text, const TimeZone& zone) {
    auto fail = [&](const char* why) {
        return Result<DateTime>::Fail("date \"" + std::string(text.substr(0, 64)) + "\": " + why);
    };
    std::string_view s = text;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
    if (!TakeDigits(s, 4, year) || !Take(s, '-') || !TakeDigits(s, 2, month) || !Take(s, '-') ||
        !TakeDigits(s, 2, day))
        return fail("expected YYYY-MM-DD");
    if (Take(s, 'T')) {
        if (!TakeDigits(s, 2, hour) || !Take(s, ':') || !TakeDigits(s, 2, minute))
            return fail("expected a time as HH:MM:SS");
        if (Take(s, ':')) {
            if (!TakeDigits(s, 2, second)) return fail("expected seconds");
            if (Take(s, '.') || Take(s, ',')) {
                // Each digit is worth a tenth of the one before: ".25" adds 2 * 1000000 + 5 *
                // 100000 = 2500000 ticks.
                int64_t scale = kTicksPerSecond;
                size_t digits = 0;
                while (!s.empty() && s[0] >= '0' && s[0] <= '9') {
                    // Digits beyond the tick are dropped.
                    if (scale > 1) fraction += (s[0] - '0') * (scale /= 10);
                    s.remove_prefix(1);
                    ++digits;
                }
                if (digits == 0) return fail("expected digits after the decimal point");
            }
        }
    }
    // The month is tested before DaysInMonth uses it as an index. Hour 24 and second 60 are
    // refused.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return fail("no such date or time");
    int64_t wall = (DaysFromCivil(year, month, day) + kDaysTo1970) * kTicksPerDay +
                   (int64_t{hour} * 3600 + minute * 60 + second) * kTicksPerSecond + fraction;
    if (s.empty()) return DateTime(wall, DateKind::Unspecified);
    if (Take(s, 'Z')) {
        if (!s.empty()) return fail("unexpected text after the date");
        return DateTime(wall, DateKind::Utc);
    }
    auto offset = TimeZone::Parse(s);
    // The zone parser also knows the setting's words "system" and "UTC", which are no suffix of a
    // date.
    if (!offset || s == "system" || s == "UTC") return fail("expected Z or an offset like +08:00");
    // An offset such as +08:00 is the same at every instant, so asking at 0 is enough.
    int64_t utc = wall - (*offset)->OffsetAtUtc(0);
    // Tested before a DateTime is made, because the constructor would clamp the value silently
    // instead of reporting it.
    if (utc < 0 || utc > kMaxTicks) return fail("outside the calendar");
    return DateTime(utc, DateKind::Utc).ToLocal(zone);
}

}  // namespace engine
