#pragma once
// Numbers as decimal text.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The shortest decimal text that reads back as `value`, without an exponent and
// without ".0" on a whole number: 5 gives "5", 0.1 gives "0.1", 1e21 gives
// "1000000000000000000000". Negative zero gives "0"; NaN and infinities give
// "NaN", "Infinity" and "-Infinity".
std::string ShortestDecimal(double value);
// The same for a single-precision number: the shortest text that reads back as that
// float (0.2f gives "0.2", not the double's "0.20000000298023224").
std::string ShortestFloatDecimal(float value);

// Whether `text` is already what ShortestDecimal gives for the number it reads as,
// told without formatting; when it is, `value` is that number, as std::from_chars
// reads it. True for "0", and for digits with at most one point inside them, an
// optional "-" before a nonzero value, no leading zero before a digit, no zero
// ending the fraction, and at most 15 digits in all (a double is finer than 15
// digits, so no shorter text reads as such a number, and the digits and the power
// of ten are exact doubles whose quotient rounds correctly). False for any other
// text, including some that do format to themselves.
bool ReadShortestDecimal(std::string_view text, double& value);

// A decimal number, as the workbook reader reads one from text: blanks around it and
// one leading "+" or "-" are allowed; false for anything else, for a whole number out
// of range and for a float that is not finite.
bool ParseDecimal(std::string_view text, int32_t& out);
bool ParseDecimal(std::string_view text, float& out);

}  // namespace engine
