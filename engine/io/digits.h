#pragma once
// A small piece of the date and time-zone readers.
#include <cstddef>
#include <string_view>

namespace engine {

// Reads exactly n decimal digits from the front of s and drops them from it.
inline bool TakeDigits(std::string_view& s, size_t n, int& out) {
    if (s.size() < n) return false;
    out = 0;
    for (size_t i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    s.remove_prefix(n);
    return true;
}

}  // namespace engine
