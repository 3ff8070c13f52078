#pragma once
// Counters (currencies, stamina, ad and day counts, fragments, scores) take their numbers
// from the record, the workbook and replies, so none may wrap. Every sum, difference
// and float-to-whole conversion of a counter goes through ClampedCount: the value is
// worked in 64 bits (or as a double) and clamped to the field's range.
//   tiliCount = ClampedCount<int32_t>(int64_t{tiliCount} + count);
//   int32_t stamina = ClampedCount<int32_t>(workbookFloat);  // truncated toward zero
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

namespace game {

// An integer (a 64-bit sum or difference) or a floating value, as a Field: beyond the
// field's range it is the nearest end; a float is truncated toward zero and a NaN is 0.
template <std::integral Field, class V>
requires std::integral<V> || std::floating_point<V>
constexpr Field ClampedCount(V value) {
    using Limits = std::numeric_limits<Field>;
    if constexpr (std::floating_point<V>) {
        if (std::isnan(value)) return 0;
        // The ends as doubles: the top one may round up (2^31 for int32), so the
        // comparison stays on the safe side of it.
        if (static_cast<double>(value) <= static_cast<double>(Limits::min())) return Limits::min();
        if (static_cast<double>(value) >= static_cast<double>(Limits::max())) return Limits::max();
        return static_cast<Field>(value);
    } else {
        if (std::cmp_less(value, Limits::min())) return Limits::min();
        if (std::cmp_greater(value, Limits::max())) return Limits::max();
        return static_cast<Field>(value);
    }
}

// field += delta through ClampedCount.
template <std::integral Field>
constexpr void AddToCount(Field& field, int64_t delta) {
    // Two 32-bit values never overflow 64 bits; a 64-bit field saturates here instead.
    int64_t sum = 0;
    if (__builtin_add_overflow(static_cast<int64_t>(field), delta, &sum))
        sum = delta > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    field = ClampedCount<Field>(sum);
}

// The same for a float currency (gold, gems): the sum is worked as a double and kept
// within the float's range; a delta that is not a number changes nothing.
constexpr void AddToCount(float& field, double delta) {
    if (std::isnan(delta)) return;
    constexpr double kMax = std::numeric_limits<float>::max();
    double sum = static_cast<double>(field) + delta;
    field = static_cast<float>(sum > kMax ? kMax : sum < -kMax ? -kMax : sum);
}

}  // namespace game
