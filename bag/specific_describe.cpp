/*
 * Writes trait values into description text. FillSpecificDescribe turns each parameter into
 * coloured text, and FillDescribeValues then replaces the numbered placeholders in a single scan.
 * For example, "+[1]%" with 0.15 at display type 2 shows a coloured 15 between the plus and the
 * percent sign.
 */
#include "bag/specific_describe.h"

#include "core/number_format.h"

namespace game {

namespace {

constexpr int32_t kPercentDisplay = 2;

// The number n of a placeholder "[n]" starting at describe[at], or 0 when none starts there.
size_t PlaceholderAt(std::string_view describe, size_t at, size_t& length) {
    // "[12]" gives 12 with length 4, while "[]", "[x]" and "[0]" give 0. The bound on n stops the
    // digit loop before a long number could overflow.
    if (describe[at] != '[') return 0;
    size_t n = 0, i = at + 1;
    for (; i < describe.size() && describe[i] >= '0' && describe[i] <= '9' && n < 1000; ++i)
        n = n * 10 + static_cast<size_t>(describe[i] - '0');
    if (i == at + 1 || i >= describe.size() || describe[i] != ']') return 0;
    length = i + 1 - at;
    return n;
}

}  // namespace

std::string FillDescribeValues(std::string_view describe, const std::vector<std::string>& shown) {
    // One pass, so a written value or colour is never taken for a placeholder.
    std::string out;
    out.reserve(describe.size() + shown.size() * 24);
    for (size_t at = 0; at < describe.size();) {
        size_t length = 0;
        const size_t n = PlaceholderAt(describe, at, length);
        // Only one character is copied, so the scan resumes right after the bracket and can still
        // find a placeholder that starts inside the skipped text.
        if (n == 0 || n > shown.size()) {
            out += describe[at++];
            continue;
        }
        out += shown[n - 1];
        at += length;
    }
    return out;
}

std::string FillSpecificDescribe(std::string_view describe, const std::vector<int32_t>& paramTypes,
                                 const std::vector<float>& params, std::string_view color) {
    std::vector<std::string> shown;
    shown.reserve(params.size());
    for (size_t k = 0; k < params.size(); ++k) {
        float value = params[k];
        if (k < paramTypes.size() && paramTypes[k] == kPercentDisplay) value *= 100;
        shown.push_back("<color=" + std::string(color) + ">" + numfmt::FloatText(value) +
                        "</color>");
    }
    return FillDescribeValues(describe, shown);
}

}  // namespace game
