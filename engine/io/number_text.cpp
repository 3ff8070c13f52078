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

bool ReadShortestDecimal(std::string_view text, double& value) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (text.size() > 17) return false;  // a sign, a point and 15 digits at most
    const bool negative = !text.empty() && text[0] == '-';
    size_t i = negative ? 1 : 0;
    const size_t first = i;
    if (i == text.size() || (text[i] == '0' && i + 1 < text.size() && text[i + 1] != '.'))
        return false;
    uint64_t digits = 0;
    size_t count = 0, point = 0;  // point: where the fraction starts, or 0
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            ++count;
        } else if (c == '.' && !point && i != first && i + 1 != text.size()) {
            point = i + 1;
        } else {
            return false;
        }
    }
    if (count > 15) return false;
    if (digits == 0) {
        value = 0;
        return text == "0";
    }
    if (point && text.back() == '0') return false;
    const size_t fraction = point ? text.size() - point : 0;
    value = static_cast<double>(digits) / kTens[fraction];
    if (negative) value = -value;
    return true;
}

}  // namespace engine
