#include "engine/base/json_text.h"

#include <array>
#include <cstdint>

namespace engine {

namespace {

// What the depth count looks at; every other character is skipped in a tight loop.
enum Mark : uint8_t { kPlain, kQuote, kOpen, kClose };
constexpr std::array<uint8_t, 256> MakeMarks() {
    std::array<uint8_t, 256> marks{};
    marks['"'] = kQuote;
    marks['['] = marks['{'] = kOpen;
    marks[']'] = marks['}'] = kClose;
    return marks;
}
constexpr auto kMarks = MakeMarks();

}  // namespace

bool JsonNestsTooDeep(std::string_view text) {
    int depth = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        switch (kMarks[static_cast<uint8_t>(text[i])]) {
            case kPlain:
                break;
            case kQuote:
                // To the closing quote; an escaped character never closes the text.
                for (++i; i < n && text[i] != '"'; ++i)
                    if (text[i] == '\\') ++i;
                break;
            case kOpen:
                if (++depth > kMaxJsonDepth) return true;
                break;
            case kClose:
                --depth;
                break;
        }
    }
    return false;
}

}  // namespace engine
