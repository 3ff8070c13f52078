#pragma once
// Numbers as decimal text.
#include <string>

namespace engine {

// The shortest decimal text that reads back as `value`, without an exponent and
// without ".0" on a whole number: 5 gives "5", 0.1 gives "0.1", 1e21 gives
// "1000000000000000000000". Negative zero gives "0"; NaN and infinities give
// "NaN", "Infinity" and "-Infinity".
std::string ShortestDecimal(double value);

}  // namespace engine
