#pragma once
// How the game rounds numbers and writes them on its screens, with the rounding
// rules the game's numbers were tuned with: whole-number rounding takes halves to
// the even neighbour, fixed-decimal text takes them away from zero.
#include <string>

#include "engine/base/math.h"

namespace game::numfmt {

// The nearest whole number; a half goes to the even neighbour (2.5 -> 2, 3.5 -> 4).
float GetIntRound(float value);
// One decimal, halves to even on value x 10 (0.25 -> 0.2, 0.75 -> 0.8); a whole
// number, an infinity or NaN comes back unchanged.
float GetFloatOne(float value);
// Fixed decimals ("f0", "f1"): the value to 15 significant digits, then rounded to
// `decimals` places with halves away from zero (2.5 -> "3", 1234.4 -> "1234"); no
// group separators, no "-0". NaN and infinities give "NaN", "Infinity", "-Infinity".
std::string FormatFixed(double value, int decimals);
// A float as the game writes it into a text by default: up to 7 significant digits,
// no trailing zeros, exponent form ("1.234568E+07") from 1e7 and below 1e-4.
std::string FloatText(float value);
// Six upper-case hex digits RRGGBB (alpha dropped); each channel clamped to 0..1 and
// scaled to 0..255 with halves to even.
std::string ColorHex(engine::Color color);

}  // namespace game::numfmt
