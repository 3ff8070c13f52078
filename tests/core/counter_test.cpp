/*
 * Checks the arithmetic that keeps counts inside their field's range. ClampedCount converts a
 * wider or floating value to the field's type, stopping at the type's ends, and AddToCount adds to
 * a count in place under the same limits. A NaN converts to 0 but, when added, leaves the count as
 * it was.
 */
#include "core/counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using game::AddToCount;
using game::ClampedCount;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(CounterTest, ValuesBeyondTheFieldsRangeStopAtItsEnds) {
    // Integer inputs are widened to 64 bits before the sum, which would otherwise overflow in the
    // test itself. Floats just below 2^31 are 128 apart, so 2147483520 is the last that fits and
    // the next, 2^31, must already clamp.
    struct Case {
        const char* what;
        int32_t got, want;
    } cases[] = {
        {"a 64-bit sum above", ClampedCount<int32_t>(int64_t{kMax} + 1000), kMax},
        {"a 64-bit difference below", ClampedCount<int32_t>(int64_t{kMin} - 30), kMin},
        {"in range", ClampedCount<int32_t>(int64_t{-5}), -5},
        {"a float of 2^31", ClampedCount<int32_t>(2147483648.f), kMax},
        {"the largest float below 2^31", ClampedCount<int32_t>(2147483520.f), 2147483520},
        {"a float far below", ClampedCount<int32_t>(-1e30f), kMin},
        {"an infinity", ClampedCount<int32_t>(HUGE_VALF), kMax},
        {"a NaN", ClampedCount<int32_t>(NAN), 0},
        {"a fraction, toward zero", ClampedCount<int32_t>(-2.9f), -2},
        {"a double just inside", ClampedCount<int32_t>(2147483646.99), 2147483646},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(ClampedCount<int64_t>(9.3e18), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ClampedCount<uint8_t>(int64_t{-1}), 0);
}

TEST(CounterTest, SumsAndDifferencesSaturate) {
    int32_t count = kMax - 1;
    AddToCount(count, 1000);
    EXPECT_EQ(count, kMax);
    count = kMin;
    AddToCount(count, -int64_t{kMax});
    EXPECT_EQ(count, kMin);
    // Here the sum overflows 64 bits too, so widening to int64_t before adding would not be
    // enough.
    int64_t wide = std::numeric_limits<int64_t>::max() - 1;
    AddToCount(wide, 5);
    EXPECT_EQ(wide, std::numeric_limits<int64_t>::max());
    float gold = 3e38f;
    AddToCount(gold, 3e38);
    EXPECT_EQ(gold, std::numeric_limits<float>::max());
    AddToCount(gold, NAN);  // a count that is no number changes nothing
    EXPECT_EQ(gold, std::numeric_limits<float>::max());
    AddToCount(gold, -HUGE_VAL);
    EXPECT_EQ(gold, -std::numeric_limits<float>::max());
}

}  // namespace
