/*
 * Checks number rounding and text forms through one table of result and expected text, compared in
 * a single loop. Two rounding rules meet here: GetIntRound, GetFloatOne and ColorHex take halves
 * to even, while FormatFixed takes them away from zero, so 2.5 becomes 2 in one and 3 in the
 * other. Results that are floats pass through G so that they fit the same table.
 */
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace game::numfmt;

namespace {

// %g keeps six significant digits, which hides float noise: the float nearest 12.3 prints as
// "12.3".
std::string G(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

TEST(NumberFormatTest, RoundingAndTextForms) {
    struct Case {
        std::string got, want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Two rows worth tracing: 1.005 is stored slightly below its written value, but at 15 digits
    // it is 1.00500000000000 again and rounds up to 1.01. A colour part of 0.5 gives 127.5, whose
    // even neighbour is 128, or 80 in hex.
    const Case cases[] = {
        // Whole numbers: halves to even.
        {G(GetIntRound(2.5f)), "2"},
        {G(GetIntRound(3.5f)), "4"},
        {G(GetIntRound(-2.5f)), "-2"},
        {G(GetIntRound(0.5f)), "0"},
        {G(GetIntRound(2.6f)), "3"},
        {G(GetIntRound(-3.5f)), "-4"},
        // One decimal: halves to even on ten times the value; whole numbers as they are.
        {G(GetFloatOne(0.25f)), "0.2"},
        {G(GetFloatOne(0.75f)), "0.8"},
        {G(GetFloatOne(-0.25f)), "-0.2"},
        {G(GetFloatOne(12.34f)), "12.3"},
        {G(GetFloatOne(3.f)), "3"},
        {G(GetFloatOne(3e38f)), "3e+38"},
        // "f0" and "f1": 15 significant digits, then halves away from zero.
        {FormatFixed(2.5, 0), "3"},
        {FormatFixed(3.5, 0), "4"},
        {FormatFixed(-2.5, 0), "-3"},
        {FormatFixed(1234.4f, 0), "1234"},
        {FormatFixed(1234.5f, 0), "1235"},
        {FormatFixed(999.5, 0), "1000"},
        {FormatFixed(-0.4, 0), "0"},
        {FormatFixed(0, 0), "0"},
        {FormatFixed(1e20, 0), "100000000000000000000"},
        {FormatFixed(0.05, 1), "0.1"},
        {FormatFixed(0.04, 1), "0.0"},
        {FormatFixed(9.96, 1), "10.0"},
        {FormatFixed(1.005, 2), "1.01"},
        {FormatFixed(0.1f, 1), "0.1"},
        {FormatFixed(1.5f, 1), "1.5"},
        {FormatFixed(nan, 0), "NaN"},
        {FormatFixed(-std::numeric_limits<double>::infinity(), 0), "-Infinity"},
        // A float's default text: 7 significant digits.
        {FloatText(1.5f), "1.5"},
        {FloatText(2.f), "2"},
        {FloatText(0.1f), "0.1"},
        {FloatText(0.3f * 100), "30"},
        {FloatText(12345678.f), "1.234568E+07"},
        {FloatText(0.0001f), "0.0001"},
        {FloatText(0.00001f), "1E-05"},
        {FloatText(-0.f), "0"},
        // Colours: RRGGBB, halves to even, clamped.
        {ColorHex({1, 0.5f, 0}), "FF8000"},
        {ColorHex({0.2f, 0.4f, 0.6f, 0.1f}), "336699"},
        {ColorHex({2, -1, 1}), "FF00FF"},
    };
    // The number in a failure message is the row's position in the table, counted from 0.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
}
