/*
 * Checks the time texts, the offline time, the active-day count and the calendar helpers against a
 * clock that moves only when a test moves it. The fixture fixes the local zone at UTC+8 and the
 * start at 10:00 on 2026-01-05, and the expected dates depend on both. The text formatters take
 * plain durations, so their test needs no fixture.
 */
#include "core/time_manager.h"

#include <gtest/gtest.h>

#include "engine/io/clock.h"
#include "engine/scene/engine.h"

using engine::DateKind;
using engine::DateTime;
using game::TimeManager;

namespace {

struct TimeManagerTest : ::testing::Test {
    void SetUp() override {
        // Gives each test a new TimeManager, so totalActiveDay starts at 0.
        engine::Engine::Shutdown();
        engine::TimeZone::SetLocal(engine::TimeZone::Fixed(8 * 60));
        engine::Clock::UseSteppedClock(DateTime::Of(2026, 1, 5, 10, 0, 0, DateKind::Local));
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        // The clock is shared by the process, so it is reset for the tests that follow.
        engine::Clock::Reset();
    }
};

}  // namespace

TEST(TimeFormatTest, CountdownForms) {
    using namespace game::timefmt;
    // 3725 seconds is 1 h 2 min 5 s; the second argument 0 shows all three parts, 2 drops the
    // hours and 1 leaves only seconds. Hours do not roll over into days: 360000 gives "100:00:00".
    // FormatTimeThree takes ticks, 10,000,000 to a second, and shows the three largest parts, so
    // 90061 seconds loses its last second.
    struct Case {
        std::string got;
        const char* want;
    } cases[] = {
        {FormatTime(3725, 0), "01:02:05"},
        {FormatTime(3725, 2), "02:05"},
        {FormatTime(3725, 1), "05"},
        {FormatTime(59, 2), "00:59"},
        {FormatTime(360000, 0), "100:00:00"},
        {FormatTime(0, 0), "00:00:00"},
        {TimeStr(86400 + 3600 + 60), "1d 1h"},
        {TimeStr(3661), "1h 1m"},
        {TimeStr(61), "1m 1s"},
        {FormatTimeCN(3725, 0), "1时2分5秒"},
        {FormatTimeCN(125, 2), "2分5秒"},
        {FormatTimeEn(3725, 0), "1h 2m 5s"},
        {FormatTimeEnTwo(-5, 2), "00m 00s"},
        {FormatTimeEnTwo(3725, 0), "01h 02m 05s"},
        {FormatTimeThree(int64_t(90061) * 10'000'000), "1天 1时 1分"},
        {FormatTimeThree(int64_t(3725) * 10'000'000), "1时 2分 5秒"},
        {FormatTimeThree(-1), "0时 0分 0秒"},
    };
    for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(TimeManagerTest, OfflineSecondsFromTheLastWrite) {
    auto* tm = TimeManager::Instance();
    tm->offlineTimeStr = "0";
    // "0" and unreadable text both give the largest 32-bit value, so a missing last write counts
    // as a very long absence.
    EXPECT_EQ(tm->GetOfflineSeconds(), 2147483647);
    tm->offlineTimeStr = "not a code";
    EXPECT_EQ(tm->GetOfflineSeconds(), 2147483647);
    tm->offlineTimeStr = TimeManager::NowCode();
    engine::Clock::Move(90.7);
    // Part seconds are cut off, not rounded: 90.7 gives 90.
    EXPECT_EQ(tm->GetOfflineSeconds(), 90);
    engine::Clock::MoveUnbiased(-200);
    // The clock is now 109.3 seconds before the stored time, and the negative span becomes 0.
    EXPECT_EQ(tm->GetOfflineSeconds(), 0);
    // Only the unmovable clock counts: a user moving the system time changes nothing.
    tm->offlineTimeStr = TimeManager::NowCode();
    engine::Clock::MoveDevice(5000);
    EXPECT_EQ(tm->GetOfflineSeconds(), 0);
}

TEST_F(TimeManagerTest, ActiveDayCountsOnceForALaterDayOrYear) {
    auto* tm = TimeManager::Instance();
    tm->dayOfYear = 5;
    tm->yearOfYear = 2026;
    tm->UpdateActiveDay();
    EXPECT_EQ(tm->totalActiveDay, 0);
    // Day 360 is a higher number than today's 5, so only the earlier year makes today count as
    // later.
    tm->dayOfYear = 360;
    tm->yearOfYear = 2025;
    tm->UpdateActiveDay();
    EXPECT_EQ(tm->totalActiveDay, 1);
}

TEST_F(TimeManagerTest, DatesOfTheUnmovableClock) {
    EXPECT_EQ(TimeManager::GetWeekDay(), 1);  // 2026-01-05 is a Monday
    EXPECT_EQ(TimeManager::GetMonthDay(), 5);
    EXPECT_EQ(TimeManager::GetCurDayRemainTime(), 14 * 3600);
    engine::Clock::Set(DateTime::Of(2026, 1, 5, 23, 59, 59, DateKind::Local));
    EXPECT_EQ(TimeManager::GetCurDayRemainTime(), 1);
    engine::Clock::Set(DateTime::Of(2026, 1, 6, 0, 0, 0, DateKind::Local));
    // Midnight itself belongs to the new day, so a full day remains and not 0.
    EXPECT_EQ(TimeManager::GetCurDayRemainTime(), 86400);
    // The two times are 26 hours apart but two midnights lie between them: dates are compared, not
    // hours. Swapped dates give a negative count, as the next check shows.
    EXPECT_EQ(TimeManager::DiffDays(DateTime::Of(2026, 1, 1, 23, 0, 0, DateKind::Local),
                                    DateTime::Of(2026, 1, 3, 1, 0, 0, DateKind::Local)),
              2);
    EXPECT_EQ(TimeManager::DiffDays(DateTime::Of(2026, 1, 3), DateTime::Of(2026, 1, 1)), -2);
    EXPECT_EQ(TimeManager::TimeStampToString(0), "1970-01-01 08:00:00");
    // The stamp is in milliseconds and stands for 10:00 local time on 2026-01-05; going to a date
    // and back must not shift it by the zone.
    EXPECT_EQ(TimeManager::TimeDateToTimeStamp(TimeManager::TimeStampToTimeDate(1767578400000)),
              "1767578400000");
}
