/*
 * Walks the text once by hand to decide whether it is a number, and only then lets std::from_chars
 * compute the double, since from_chars alone would also take "1e3" or "007".
 */
#include "tools/workbook/cell_text.h"

#include <charconv>

namespace tools {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<double> PlainNumber(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const size_t intStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    const size_t intDigits = i - intStart;
    if (intDigits == 0) return std::nullopt;
    if (intDigits > 1 && text[intStart] == '0') return std::nullopt;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const size_t fracStart = i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        if (i == fracStart) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits beyond a double's range, such as a 1 followed by 400 zeros, fail here and stay text.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace tools
