#include "engine/io/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace engine {

namespace {

std::string_view Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

template <class N>
bool ParseNumber(std::string_view text, N& out) {
    std::string_view s = Trim(text);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty() || s[0] == '+') return false;
    std::from_chars_result r;
    if constexpr (std::is_floating_point_v<N>)
        r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    else
        r = std::from_chars(s.data(), s.data() + s.size(), out);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    if constexpr (std::is_floating_point_v<N>) return std::isfinite(out);
    return true;
}

}  // namespace

bool ParseDecimal(std::string_view text, int32_t& out) {
    return ParseNumber(text, out);
}

bool ParseDecimal(std::string_view text, float& out) {
    return ParseNumber(text, out);
}

std::string ShortestDecimal(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";
    // Whole numbers that a 64-bit integer holds exactly print as that integer, which
    // is the same text and much quicker to make.
    if (std::fabs(value) < 9007199254740992.0 && std::trunc(value) == value) {
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(value));
        return std::string(digits, end);
    }
    // Fixed notation of the shortest round trip: at most 309 digits before the
    // point, or 324 after it.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

}  // namespace engine
