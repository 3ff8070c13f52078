/*
 * Checks dates held as 100 ns ticks since year 1 together with a kind, and the zones that shift
 * them. Dates are taken through calendar parts, zone shifts, Unix milliseconds, a 64-bit binary
 * code and ISO 8601 text, then compared with literals or with the date they began from. Fixed
 * zones are passed in wherever an offset matters, so those results don't depend on the machine;
 * the last test sets TZ itself and puts it back.
 */
#include "engine/io/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using engine::DateKind;
using engine::DateTime;
using engine::TimeZone;

// Marks a UTC date in the binary code. The ticks fill the 62 bits below it, and the bit above it
// marks a local date.
constexpr int64_t kUtcBit = int64_t{1} << 62;
const auto kChina = TimeZone::Fixed(8 * 60);
const auto kNewYork = TimeZone::Fixed(-5 * 60);

// 2026-01-05T02:00:00Z from its Unix time, independently of the calendar code.
constexpr int64_t kTicks = 621'355'968'000'000'000 + int64_t{1'767'578'400'000} * 10'000;

// Weekdays count from 0 for Sunday and days of the year from 1: 2024-02-29 is day 31 + 29 = 60 and
// a Thursday, 4. Tick 0 and kMaxTicks cover both ends of the calendar.
TEST(DateTime, CalendarPartsAroundMidnightAndYearEnds) {
    struct Case {
        DateTime date;
        int year, month, day, hour, dayOfYear, weekday;
    } cases[] = {
        {DateTime(kTicks, DateKind::Utc), 2026, 1, 5, 2, 5, 1},
        {DateTime::Of(2026, 1, 4, 23, 59, 59), 2026, 1, 4, 23, 4, 0},
        {DateTime::Of(2024, 12, 31, 0, 0, 0), 2024, 12, 31, 0, 366, 2},
        {DateTime::Of(2025, 12, 31, 12, 0, 0), 2025, 12, 31, 12, 365, 3},
        {DateTime::Of(2024, 2, 29), 2024, 2, 29, 0, 60, 4},
        {DateTime(0, DateKind::Unspecified), 1, 1, 1, 0, 1, 1},
        {DateTime(DateTime::kMaxTicks, DateKind::Unspecified), 9999, 12, 31, 23, 365, 5},
        {DateTime::Of(2025, 13, 1), 2026, 1, 1, 0, 1, 4},  // parts carry over
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.date.ToIso8601());
        EXPECT_EQ(c.date.Year(), c.year);
        EXPECT_EQ(c.date.Month(), c.month);
        EXPECT_EQ(c.date.Day(), c.day);
        EXPECT_EQ(c.date.Hour(), c.hour);
        EXPECT_EQ(c.date.DayOfYear(), c.dayOfYear);
        EXPECT_EQ(c.date.DayOfWeek(), c.weekday);
    }
    EXPECT_EQ(DateTime::Of(2026, 1, 5, 2, 0, 0, DateKind::Utc).ticks(), kTicks);
}

TEST(DateTime, TimeZoneConversionsAcrossMidnight) {
    DateTime utc = DateTime::Of(2026, 1, 4, 16, 30, 0, DateKind::Utc);
    DateTime china = utc.ToLocal(*kChina);
    EXPECT_EQ(china.kind(), DateKind::Local);
    EXPECT_EQ(china.ToIso8601(*kChina), "2026-01-05T00:30:00+08:00");
    EXPECT_EQ(china.DayOfWeek(), 1);  // Monday in China, still Sunday in UTC
    EXPECT_EQ(utc.DayOfWeek(), 0);

    // 03:00 less 5 hours is 22:00 on the day before, so the day of the year drops from 5 to 4.
    DateTime ny = DateTime::Of(2026, 1, 5, 3, 0, 0, DateKind::Utc).ToLocal(*kNewYork);
    EXPECT_EQ(ny.ToIso8601(*kNewYork), "2026-01-04T22:00:00-05:00");
    EXPECT_EQ(ny.DayOfYear(), 4);
    EXPECT_EQ(ny.ToUniversal(*kNewYork).ToIso8601(), "2026-01-05T03:00:00Z");
    // Unstated dates: taken as local going to UTC, and as UTC going to local.
    DateTime plain = DateTime::Of(2026, 1, 5, 8);
    EXPECT_EQ(plain.ToUniversal(*kChina).Hour(), 0);
    EXPECT_EQ(plain.ToLocal(*kChina).Hour(), 16);
}

TEST(DateTime, UnixMilliseconds) {
    EXPECT_EQ(DateTime::FromUnixMilliseconds(1'767'578'400'000).ticks(), kTicks);
    EXPECT_EQ(DateTime::Of(2026, 1, 5, 10, 0, 0, DateKind::Local).ToUnixMilliseconds(*kChina),
              1'767'578'400'000);
    // Half a second short of 1970 must come out as a negative count. The date is already UTC, so
    // the zone passed must not shift it.
    EXPECT_EQ(DateTime::Of(1969, 12, 31, 23, 59, 59, DateKind::Utc)
                  .AddTicks(5'000'000)
                  .ToUnixMilliseconds(*kChina),
              -500);
}

TEST(DateTime, BinaryCodeOfEachKind) {
    DateTime utc(kTicks, DateKind::Utc);
    EXPECT_EQ(utc.ToBinary(), kTicks | kUtcBit);
    DateTime plain(kTicks, DateKind::Unspecified);
    EXPECT_EQ(plain.ToBinary(), kTicks);
    // A local date is stored as its UTC instant with the top bit set.
    DateTime local = utc.ToLocal(*kChina);
    int64_t code = local.ToBinary(*kChina);
    // Compared as unsigned because 1 << 63 is too large for a positive int64_t.
    EXPECT_EQ(static_cast<uint64_t>(code), static_cast<uint64_t>(kTicks) | (uint64_t{1} << 63));
    EXPECT_LT(code, 0);

    // Equal ticks would not reveal a lost mark, so the kind is compared too. A local date gets its
    // own ticks back when it is read with the offset it was written with.
    for (DateTime d : {utc, plain, local}) {
        auto back = DateTime::FromBinary(d.ToBinary(*kChina), *kChina);
        ASSERT_TRUE(back) << back.error();
        EXPECT_EQ(back->ticks(), d.ticks());
        EXPECT_EQ(back->kind(), d.kind());
    }
}

TEST(DateTime, LocalCodeIsTheSameInstantUnderAnyZone) {
    DateTime local = DateTime::Of(2026, 1, 5, 0, 30, 0, DateKind::Local);
    int64_t code = local.ToBinary(*kChina);
    // 00:30 in China is 16:30 UTC on the 4th, which is 11:30 in New York: the reader's zone
    // changes the clock reading, not the instant.
    auto inNewYork = DateTime::FromBinary(code, *kNewYork);
    ASSERT_TRUE(inNewYork);
    EXPECT_EQ(inNewYork->ToIso8601(*kNewYork), "2026-01-04T11:30:00-05:00");
    EXPECT_EQ(inNewYork->ToUniversal(*kNewYork), local.ToUniversal(*kChina));
    // A code without a zone mark is a plain count of wall time: the same clock
    // reading wherever it is read.
    auto plain = DateTime::FromBinary(local.ticks(), *kNewYork);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->kind(), DateKind::Unspecified);
    EXPECT_EQ(plain->Hour(), 0);
    EXPECT_EQ(plain->Minute(), 30);
}

TEST(DateTime, LocalCodesAtTheEdgesOfTheCalendar) {
    // Early on 0001-01-01 east of Greenwich the UTC instant precedes the calendar:
    // it wraps inside the 62 tick bits and is read back.
    DateTime early = DateTime::Of(1, 1, 1, 5, 0, 0, DateKind::Local);
    // 05:00 less 8 hours lies 3 hours before tick 0, so reading has to undo the wrap before it
    // adds the offset.
    auto back = DateTime::FromBinary(early.ToBinary(*kChina), *kChina);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->ticks(), early.ticks());
    // The opposite edge: west of Greenwich the UTC instant lies 5 hours past the last tick of
    // 9999, which 62 bits still have room for.
    DateTime late = DateTime(DateTime::kMaxTicks, DateKind::Local);
    back = DateTime::FromBinary(late.ToBinary(*kNewYork), *kNewYork);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->ticks(), late.ticks());
}

TEST(DateTime, CodesOutsideTheCalendarAreErrors) {
    // One tick too many must fail with and without the UTC mark, so the range applies to the ticks
    // after the mark is taken off.
    EXPECT_FALSE(DateTime::FromBinary(DateTime::kMaxTicks + 1));
    EXPECT_FALSE(DateTime::FromBinary((DateTime::kMaxTicks + 1) | kUtcBit));
    EXPECT_TRUE(DateTime::FromBinary(0));
    // "0", the never-written time, is the year 1.
    EXPECT_EQ(DateTime::FromBinary(0)->Year(), 1);
}

TEST(DateTime, Iso8601WritingAndReading) {
    DateTime local = DateTime::Of(2026, 1, 5, 10, 0, 0, DateKind::Local).AddTicks(1'250'000);
    EXPECT_EQ(local.ToIso8601(*kChina), "2026-01-05T10:00:00.125+08:00");
    EXPECT_EQ(DateTime(kTicks, DateKind::Utc).ToIso8601(), "2026-01-05T02:00:00Z");
    EXPECT_EQ(DateTime(kTicks + 1, DateKind::Unspecified).ToIso8601(),
              "2026-01-05T02:00:00.0000001");

    struct Case {
        const char* text;
        DateKind kind;
        // The text expected when the parsed date is written with the China zone. A numeric offset
        // gives a Local date moved into that zone: 21:00 at -0500 is 02:00 UTC, hence 10:00 the
        // next day. Nine fraction digits are cut to seven, not rounded, or the fourth row would
        // end in 8.
        const char* inChina;
    } cases[] = {
        {"2026-01-05T10:00:00+08:00", DateKind::Local, "2026-01-05T10:00:00+08:00"},
        {"2026-01-04T21:00:00-0500", DateKind::Local, "2026-01-05T10:00:00+08:00"},
        {"2026-01-05T02:00:00.5Z", DateKind::Utc, "2026-01-05T02:00:00.5Z"},
        {"2026-01-05T02:00:00.123456789Z", DateKind::Utc, "2026-01-05T02:00:00.1234567Z"},
        {"2026-01-05T02:00", DateKind::Unspecified, "2026-01-05T02:00:00"},
        {"2026-01-05", DateKind::Unspecified, "2026-01-05T00:00:00"},
    };
    for (auto& c : cases) {
        auto d = DateTime::ParseIso8601(c.text, *kChina);
        ASSERT_TRUE(d) << c.text << ": " << d.error();
        EXPECT_EQ(d->kind(), c.kind) << c.text;
        EXPECT_EQ(d->ToIso8601(*kChina), c.inChina);
    }
    for (const char* bad :
         {"", "2026-1-5", "2026-02-29", "2026-01-05T24:00:00", "2026-01-05T10:60",
          "2026-01-05T10:00:00+8", "2026-01-05T10:00:00+15:00", "2026-01-05T10:00:00.",
          "2026-01-05 10:00:00", "2026-01-05T10:00:00Zjunk", "0000-01-01",
          "0001-01-01T00:00:00+01:00"}) {
        // The last text is well formed, but at one hour east of Greenwich its instant falls before
        // the calendar begins.
        auto d = DateTime::ParseIso8601(bad, *kChina);
        EXPECT_FALSE(d) << bad;
    }
}

TEST(TimeZone, ParsesSettingTexts) {
    struct Case {
        const char* text;
        int minutes;
    } cases[] = {{"+08:00", 480}, {"-05:30", -330}, {"+0930", 570},
                 {"+08", 480},    {"UTC", 0},       {"Z", 0}};
    for (auto& c : cases) {
        auto zone = TimeZone::Parse(c.text);
        ASSERT_TRUE(zone) << c.text;
        EXPECT_EQ((*zone)->OffsetAtUtc(kTicks), c.minutes * 60 * DateTime::kTicksPerSecond);
    }
    for (const char* bad : {"", "8", "+8:00", "+08:", "+25:00", "CET", "+08:00x"})
        EXPECT_FALSE(TimeZone::Parse(bad)) << bad;
}

// The system zone follows the C library's rules; a POSIX rule needs no zone files.
TEST(TimeZone, SystemZoneFollowsDaylightSavingRules) {
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv; afterwards old serves just to
    // tell whether TZ was set.
    std::string saved = old ? old : "";
    // POSIX counts hours west of Greenwich, so 5 means UTC-5. Summer time runs from the second
    // Sunday of March to the first Sunday of November, which puts January at -5 hours and July at
    // -4.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    auto zone = TimeZone::System();
    constexpr int64_t hour = 3600 * DateTime::kTicksPerSecond;
    EXPECT_EQ(zone->OffsetAtUtc(DateTime::Of(2026, 1, 5, 12, 0, 0).ticks()), -5 * hour);
    EXPECT_EQ(zone->OffsetAtUtc(DateTime::Of(2026, 7, 5, 12, 0, 0).ticks()), -4 * hour);
    DateTime summer = DateTime::Of(2026, 7, 5, 12, 0, 0, DateKind::Local);
    EXPECT_EQ(summer.ToIso8601(*zone), "2026-07-05T12:00:00-04:00");
    auto back = DateTime::FromBinary(summer.ToBinary(*zone), *zone);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ticks(), summer.ticks());
    // An unset TZ differs from an empty one, so it is removed if it wasn't there before. The tzset
    // below makes the C library take up the restored value.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
