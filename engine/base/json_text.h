#pragma once
// Parsing JSON text from files and replies without exceptions and with a nesting
// limit: copying, writing and freeing a JSON value recurse, so a hostile text must
// not reach them with thousands of levels.
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/base/ordered_json_builder.h"

namespace engine {

inline constexpr int kMaxJsonDepth = 512;

// True when the text opens more than kMaxJsonDepth lists and objects inside each other.
bool JsonNestsTooDeep(std::string_view text);

// Fills out, or returns false with a message that says where the text went wrong.
template <class Json>
bool ParseJsonText(std::string_view text, Json& out, std::string& error) {
    auto tooDeep = [] {
        return "malformed JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    };
    if constexpr (std::is_same_v<Json, nlohmann::ordered_json>) {
        // The builder stops at the depth limit itself; the scan for it is needed only
        // to tell which fault of a malformed text to report, as below.
        try {
            if (BuildOrderedJson(text, out, kMaxJsonDepth)) return true;
            error = tooDeep();
        } catch (const std::exception& e) {
            error = JsonNestsTooDeep(text) ? tooDeep() : std::string("malformed JSON: ") + e.what();
        }
        return false;
    } else {
        if (JsonNestsTooDeep(text)) {
            error = tooDeep();
            return false;
        }
        try {
            out = Json::parse(text.begin(), text.end());
            return true;
        } catch (const std::exception& e) {
            error = std::string("malformed JSON: ") + e.what();
            return false;
        }
    }
}

}  // namespace engine
