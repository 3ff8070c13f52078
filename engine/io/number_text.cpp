#include "engine/io/number_text.h"

#include <charconv>
#include <cmath>

namespace engine {

std::string ShortestDecimal(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";
    // Fixed notation of the shortest round trip: at most 309 digits before the
    // point, or 324 after it.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

}  // namespace engine
