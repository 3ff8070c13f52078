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

// A decimal number, as the workbook reader reads one from text: blanks around it and
// one leading "+" or "-" are allowed; false for anything else, for a whole number out
// of range and for a float that is not finite.
bool ParseDecimal(std::string_view text, int32_t& out);
bool ParseDecimal(std::string_view text, float& out);

}  // namespace engine
