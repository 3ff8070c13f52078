#include "engine/io/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/time.h"
#include "io_test_support.h"

namespace {

using engine::Clock;
using engine::DateKind;
using engine::DateTime;

struct ClockTest : iotest::IoTest {
    void SetUp() override {
        IoTest::SetUp();
        engine::TimeZone::SetLocal(engine::TimeZone::Fixed(8 * 60));
        Clock::UseSteppedClock(*DateTime::ParseIso8601("2026-01-05T10:00:00+08:00"));
    }
    static double SecondsBetween(DateTime a, DateTime b) {
        return static_cast<double>(a - b) / DateTime::kTicksPerSecond;
    }
};

TEST_F(ClockTest, SteppedClockMovesWithFramesOnly) {
    DateTime start = Clock::UtcNow();
    EXPECT_EQ(start.kind(), DateKind::Utc);
    EXPECT_EQ(Clock::Now().ToIso8601(), "2026-01-05T10:00:00+08:00");
    EXPECT_EQ(Clock::UnbiasedNow().ToIso8601(), "2026-01-05T10:00:00+08:00");
    EXPECT_EQ(Clock::UtcNow(), start);  // no frame, no time
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_EQ(Clock::UtcNow() - start, 15'000'000);
    EXPECT_EQ(Clock::UnbiasedUtcNow() - start, 15'000'000);
    // Game time scale does not touch the device's clocks.
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(SecondsBetween(Clock::UtcNow(), start), 2.5, 1e-6);
}

TEST_F(ClockTest, TheUnmovableClockIgnoresChangesOfTheDeviceTime) {
    DateTime start = Clock::UtcNow();
    Clock::MoveDevice(11 * 60);
    EXPECT_NEAR(SecondsBetween(Clock::UtcNow(), start), 660, 1e-6);
    EXPECT_EQ(Clock::UnbiasedUtcNow(), start);
    Clock::MoveUnbiased(-30);
    EXPECT_NEAR(SecondsBetween(Clock::UnbiasedUtcNow(), start), -30, 1e-6);
    EXPECT_NEAR(SecondsBetween(Clock::UtcNow(), start), 660, 1e-6);
    Clock::Move(86400);  // the app slept a day: both move
    EXPECT_EQ(Clock::UnbiasedNow().Day(), 6);
    Clock::Set(*DateTime::ParseIso8601("2026-03-01T00:00:00Z"));
    EXPECT_EQ(Clock::UtcNow().ToIso8601(), "2026-03-01T00:00:00Z");
    EXPECT_EQ(Clock::UnbiasedUtcNow().ToIso8601(), "2026-03-01T00:00:00Z");
}

TEST_F(ClockTest, MovesStopAtTheEndsOfTheCalendar) {
    struct Case {
        const char* what;
        std::vector<double> moves;
        const char* wantUtc;
    } cases[] = {
        {"far ahead twice", {9e11, 9e11}, "9999-12-31T23:59:59.9999999Z"},
        {"beyond any date", {1e300}, "9999-12-31T23:59:59.9999999Z"},
        {"infinitely ahead", {HUGE_VAL}, "9999-12-31T23:59:59.9999999Z"},
        {"far behind twice", {-9e11, -9e11}, "0001-01-01T00:00:00Z"},
        {"before any date", {-1e300}, "0001-01-01T00:00:00Z"},
        {"to the end and back a day", {1e300, -86400}, "9999-12-30T23:59:59.9999999Z"},
        {"not a number", {NAN}, "2026-01-05T02:00:00Z"},
    };
    for (const auto& c : cases) {
        Clock::Set(*DateTime::ParseIso8601("2026-01-05T10:00:00+08:00"));
        for (double m : c.moves) Clock::Move(m);
        EXPECT_EQ(Clock::UtcNow().ToIso8601(), c.wantUtc) << c.what;
        EXPECT_EQ(Clock::UnbiasedUtcNow().ToIso8601(), c.wantUtc) << c.what;
    }
    // Time goes on from the end without wrapping.
    Clock::Move(1e300);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_EQ(Clock::UtcNow().Year(), 9999);
    EXPECT_EQ(Clock::UnbiasedNow().Year(), 9999);
}

TEST_F(ClockTest, KeepsMovingAcrossAnEngineShutdown) {
    DateTime start = Clock::UtcNow();
    for (int i = 0; i < 120; ++i) Frame();
    engine::Engine::Shutdown();  // frame time starts again from zero
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(SecondsBetween(Clock::UtcNow(), start), 3, 1e-6);
}

TEST_F(ClockTest, LocalDatesFollowTheTimeZoneSetting) {
    engine::Settings::Set("time_zone", "-05:00");
    Clock::UseTimeZoneSetting();
    EXPECT_EQ(Clock::Now().ToIso8601(), "2026-01-04T21:00:00-05:00");
    EXPECT_EQ(Clock::UnbiasedNow().DayOfWeek(), 0);

    engine::Settings::Set("time_zone", "Mars/Olympus");
    Clock::UseTimeZoneSetting();
    EXPECT_EQ(engine::TimeZone::Local().Name(), "system");
    EXPECT_TRUE(LogContains("Mars/Olympus"));
}

TEST_F(ClockTest, SystemClockAnchorsTheUnmovableClockToTheDevice) {
    Clock::UseSystemClock();
    DateTime device = Clock::UtcNow();
    DateTime unbiased = Clock::UnbiasedUtcNow();
    EXPECT_LT(std::abs(SecondsBetween(unbiased, device)), 5.0);
    EXPECT_GT(device.Year(), 2020);
    Clock::MoveDevice(-3600);
    EXPECT_LT(std::abs(SecondsBetween(Clock::UnbiasedUtcNow(), device)), 5.0);
}

}  // namespace
