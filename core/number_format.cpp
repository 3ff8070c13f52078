/*
 * Rounds numbers and writes numbers and colours as text, keeping no state. FormatFixed rounds a
 * string of decimal digits by hand, while the other roundings go through nearbyint, which is why
 * halves fall differently. The two number formatters deal with NaN and infinities before printing.
 */
#include "core/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace game::numfmt {
namespace {

constexpr int kSignificant = 15;

std::string NonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// Rounds a whole-valued double to the even neighbour at halves (the default
// floating-point rounding mode, which the game never changes).
double RoundHalfEven(double v) {
    return std::nearbyint(v);
}

}  // namespace

float GetIntRound(float value) {
    return static_cast<float>(RoundHalfEven(value));
}

// Floats from 2^23 up have no fraction, so the early return also keeps the multiplication from
// overflowing.
float GetFloatOne(float value) {
    if (!std::isfinite(value) || value == std::trunc(value)) return value;
    float tenfold = value * 10.f;
    return static_cast<float>(RoundHalfEven(tenfold)) / 10.f;
}

// With two decimals, 2.675 becomes the digits 267500000000000 and keep = 3; the digit at index 3
// is 5, so the text is "2.68", although the stored double lies slightly below 2.675.
std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value)) return NonFinite(value);
    decimals = std::clamp(decimals, 0, 99);
    // The 15 significant digits and the decimal exponent of |value|.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", kSignificant - 1, std::fabs(value));
    std::string digits;
    const char* p = buf;
    // Collects digits only, which skips the decimal separator and stops at the exponent.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    int intDigits = exponent + 1;  // digits before the decimal point
    if (digits.find_first_not_of('0') == std::string::npos) intDigits = 1;

    int keep = intDigits + decimals;  // digits kept after rounding
    // A negative count means the value is too small to reach even the rounding digit: 0.004 at one
    // decimal has keep = -1 and gives "0.0".
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
        // With keep = 0 the first digit alone decides: 0.06 at one decimal rounds up to "0.1".
        bool up = digits[keep] >= '5';
        digits.resize(keep);
        for (int i = keep - 1; up && i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                up = false;
            }
        }
        // A carry past the front adds a digit: 9.96 at one decimal goes from 99 to 00, then 100,
        // and prints "10.0".
        if (up) {
            digits.insert(digits.begin(), '1');
            ++intDigits;
        }
    }

    // Lay the digits out around the point, padding with zeros on either side.
    auto digitAt = [&](int i) {
        // Positions outside the digits read as zero, so 0.05 at two decimals gets its first
        // decimal from index -1.
        return i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0';
    };
    std::string out;
    for (int i = 0; i < std::max(intDigits, 1); ++i)
        out.push_back(intDigits <= 0 ? '0' : digitAt(i));
    if (decimals > 0) {
        out.push_back('.');
        for (int i = 0; i < decimals; ++i) out.push_back(digitAt(intDigits + i));
    }
    // Tested after rounding, so -0.04 at one decimal gives "0.0" without a sign.
    bool zero = out.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !zero) out.insert(out.begin(), '-');
    return out;
}

std::string FloatText(float value) {
    if (!std::isfinite(value)) return NonFinite(value);
    // Catches negative zero too, which printf would write as "-0".
    if (value == 0) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    return buf;
}

std::string ColorHex(engine::Color color) {
    auto byte = [](float c) {
        // Clamping keeps each channel within two hex digits, so six digits and the terminator fit
        // the buffer. 0.5 gives 127.5, which rounds to 128, or "80".
        return static_cast<int>(RoundHalfEven(std::clamp(c, 0.f, 1.f) * 255.f));
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
    return buf;
}

}  // namespace game::numfmt
