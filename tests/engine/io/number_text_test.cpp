/*
 * Checks the number readers and the number writer, with std::from_chars as the reference for
 * values. Chosen texts cover the edges, then random texts from a fixed seed cover a wider range.
 * Floats are compared with from_chars by their bytes, because == takes 0 and -0 as the same.
 * Refusing a text is a normal answer, so a value is looked at only after its text was accepted.
 */
#include "engine/io/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <type_traits>

namespace {

// True means more than valid: the text must be exactly what ShortestDecimal writes for its value,
// so 1.50 and 1e5 are numbers but give false. Up to 15 digits are taken, a leading zero included:
// 0.12345678901234 has 15 and passes, 0.123456789012345 has 16 and does not.
TEST(NumberText, ReadShortestDecimalKnowsTextsThatNeedNoFormatting) {
    struct Case {
        const char* text;
        bool shortest;
    } cases[] = {
        {"0", true},
        {"5", true},
        {"-2.5", true},
        {"0.25", true},
        {"0.1", true},
        {"-0.000001", true},
        {"123456789012345", true},
        {"0.12345678901234", true},
        {"99999999999999.9", true},
        {"-0", false},  // formats as "0"
        {"0.0", false},
        {"1.50", false},
        {"5.", false},
        {".5", false},
        {"007", false},
        {"-05", false},
        {"+1", false},
        {"1E+21", false},
        {"1e5", false},
        {"1234567890123456", false},  // more digits than a double is sure to keep
        {"0.123456789012345", false},
        {"1.2.3", false},
        {"", false},
        {"-", false},
        {" 1", false},
    };
    for (auto& c : cases) {
        double value = -1;
        EXPECT_EQ(engine::ReadShortestDecimal(c.text, value), c.shortest) << c.text;
        if (c.shortest) {
            EXPECT_EQ(engine::ShortestDecimal(value), c.text);
        }
    }
}

// Whatever it takes as already shortest reads as std::from_chars reads it, bit for
// bit, and formats back to itself.
TEST(NumberText, ReadShortestDecimalAgreesWithFormattingAndParsing) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> digits(1, 17), exponent(-12, 14);
    std::uniform_real_distribution<double> unit(-1, 1);
    size_t taken = 0;
    for (int i = 0; i < 20000; ++i) {
        char text[64];
        const double x = unit(random) * std::pow(10.0, exponent(random));
        // Three forms take turns: significant digits with a possible exponent, 0 to 7 fixed
        // decimals, and a whole number. The value is at most 1e14 in size, so times 1e3 it still
        // fits a long long.
        int n = i % 3 == 0 ? std::snprintf(text, sizeof text, "%.*g", digits(random), x)
                : i % 3 == 1
                    ? std::snprintf(text, sizeof text, "%.*f", digits(random) % 8, x)
                    : std::snprintf(text, sizeof text, "%lld", static_cast<long long>(x * 1e3));
        std::string_view s(text, static_cast<size_t>(n));
        double value = 0;
        if (!engine::ReadShortestDecimal(s, value)) continue;
        ++taken;
        double parsed = 0;
        std::from_chars(s.data(), s.data() + s.size(), parsed);
        EXPECT_EQ(std::memcmp(&value, &parsed, sizeof value), 0) << s;
        EXPECT_EQ(engine::ShortestDecimal(value), s);
    }
    // Refused texts are skipped above, so without this count the test could pass while checking
    // nothing.
    EXPECT_GT(taken, 5000u);
}

}  // namespace

// Cells' numbers read quickly in their common forms and through std::from_chars in
// every other: either way the value is from_chars', bit for bit, and the same texts
// are refused.
TEST(NumberText, ParseDecimalReadsAsFromCharsDoes) {
    // from_chars takes no leading plus, so one is cut off first: +5 reads as 5, and ++1 is
    // refused. The whole text must be used up, which refuses 1.5.2, where reading stops after 1.5.
    auto fromChars = [](std::string_view s, auto& out) {
        if (!s.empty() && s[0] == '+') s.remove_prefix(1);
        if (s.empty() || s[0] == '+') return false;
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        // from_chars reads nan and inf as floats, but here they count as refused.
        if constexpr (std::is_floating_point_v<std::decay_t<decltype(out)>>)
            if (!std::isfinite(out)) return false;
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    };
    auto agree = [&](std::string_view s) {
        float f = 0, g = 0;
        const bool parsed = engine::ParseDecimal(s, f), expected = fromChars(s, g);
        EXPECT_EQ(parsed, expected) << s;
        if (parsed && expected) {
            EXPECT_EQ(std::memcmp(&f, &g, sizeof f), 0) << s;
        }
        int32_t i = 0, j = 0;
        const bool whole = engine::ParseDecimal(s, i), expectedWhole = fromChars(s, j);
        EXPECT_EQ(whole, expectedWhole) << s;
        if (whole && expectedWhole) {
            EXPECT_EQ(i, j) << s;
        }
    };
    // 16777216 is 2^24, beyond which a float cannot hold every whole number: 16777217 rounds to
    // 16777216. The texts around 2147483648, with and without a minus, lie on both sides of the
    // 32-bit limits.
    for (const char* s : {"0",
                          "-0",
                          "5",
                          "+5",
                          "-5",
                          "007",
                          "16777216",
                          "16777217",
                          "-16777217",
                          "0.1",
                          "5.",
                          ".5",
                          "-.5",
                          "1.",
                          "0.0000000001",
                          "0.00000000001",
                          "1.6777216",
                          "1.6777217",
                          "3.4028235e38",
                          "1e39",
                          "999999999",
                          "2147483647",
                          "2147483648",
                          "-2147483648",
                          "-2147483649",
                          "1e5",
                          "0x10",
                          "1.5.2",
                          "-",
                          "+",
                          "++1",
                          "+-1",
                          "",
                          "1_2",
                          "nan",
                          "inf",
                          "0.30000001192092896",
                          "33554431",
                          "33554433"})
        agree(s);
    std::mt19937_64 random(11);
    std::uniform_int_distribution<int> length(1, 12), kind(0, 13);
    for (int n = 0; n < 50000; ++n) {
        std::string s;
        for (int i = length(random); i > 0; --i) {
            const int k = kind(random);
            // Of the 14 kinds ten are digits, one is the point, one the minus and two are e. A
            // plus is not drawn, so only the list above covers it.
            s += k < 10 ? static_cast<char>('0' + k) : k == 10 ? '.' : k == 11 ? '-' : 'e';
        }
        agree(s);
    }
}
