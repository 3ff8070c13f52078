#include "engine/io/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <type_traits>

namespace engine {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Most cells hold "-"? digits, with "." and more digits in a float: those are read
// here, the rest through std::from_chars, with the same result. A whole number of
// at most 9 digits cannot overflow.
bool QuickWhole(std::string_view s, int32_t& out) {
    const bool negative = s[0] == '-';
    const size_t n = s.size() - negative;
    if (n == 0 || n > 9) return false;
    int32_t value = 0;
    for (size_t i = negative; i < s.size(); ++i) {
        const unsigned digit = static_cast<unsigned char>(s[i]) - unsigned{'0'};
        if (digit > 9) return false;
        value = value * 10 + static_cast<int32_t>(digit);
    }
    out = negative ? -value : value;
    return true;
}

// A float whose digits make an integer of at most 2^24 with at most 10 of them
// after the point: the integer and the power of ten are exact floats, so their
// quotient is the correctly rounded value std::from_chars gives too.
bool QuickFloat(std::string_view s, float& out) {
    static constexpr float kTens[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    constexpr uint32_t kExact = uint32_t{1} << 24;
    const char* p = s.data();
    const char* const end = p + s.size();
    const bool negative = *p == '-';
    p += negative;
    uint32_t digits = 0;
    const char* const whole = p;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) break;
        digits = digits * 10 + digit;
        if (digits > kExact) return false;  // and so never overflows
    }
    if (p == whole) return false;
    size_t fraction = 0;
    if (p != end) {
        if (*p != '.') return false;
        const char* const point = ++p;
        for (; p != end; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit > 9) return false;
            digits = digits * 10 + digit;
            if (digits > kExact) return false;
        }
        fraction = static_cast<size_t>(p - point);
        if (fraction == 0 || fraction >= std::size(kTens)) return false;
    }
    const float value = static_cast<float>(digits) / kTens[fraction];
    out = negative ? -value : value;
    return true;
}

template <class N>
bool ParseNumber(std::string_view text, N& out) {
    std::string_view s = text;
    if (!s.empty() && (IsBlank(s.front()) || IsBlank(s.back()))) s = Trim(s);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty() || s[0] == '+') return false;
    if constexpr (std::is_floating_point_v<N>) {
        if (QuickFloat(s, out)) return true;
    } else {
        if (QuickWhole(s, out)) return true;
    }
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

std::string ShortestFloatDecimal(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";
    // Every float below 2^24 that is whole prints as that integer.
    if (std::fabs(value) < 16777216.f && std::trunc(value) == value) return ShortestDecimal(value);
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (ec != std::errc()) return ShortestDecimal(value);
    return std::string(buf, end);
}

bool ReadShortestDecimal(std::string_view text, double& value) {
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative;
    // The whole part: "0" alone, or digits not starting with 0.
    const char* const first = p;
    uint64_t digits = 0;
    while (p != end && static_cast<unsigned>(*p - '0') < 10) digits = digits * 10 + (*p++ - '0');
    const size_t whole = static_cast<size_t>(p - first);
    if (whole == 0 || (*first == '0' && whole > 1)) return false;
    size_t fraction = 0;
    if (p != end) {
        if (*p != '.') return false;
        const char* const point = ++p;
        while (p != end && static_cast<unsigned>(*p - '0') < 10)
            digits = digits * 10 + (*p++ - '0');
        fraction = static_cast<size_t>(p - point);
        if (p != end || fraction == 0 || p[-1] == '0') return false;
    }
    if (whole + fraction > 15) return false;
    if (digits == 0) {  // "0" only: "-0" and "0.0" format otherwise
        value = 0;
        return !negative && fraction == 0;
    }
    value = static_cast<double>(digits) / kTens[fraction];
    if (negative) value = -value;
    return true;
}

}  // namespace engine
