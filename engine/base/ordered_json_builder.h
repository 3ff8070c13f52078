#pragma once
// Builds an insertion-ordered JSON document from text. The library's own builder
// finds each key of an object by a scan of the keys before it, so a large object
// takes quadratic time; this one indexes the keys of an object once it grows. The
// document, the errors and the handling of a repeated key (the last value wins, in
// the place of the first) are those of nlohmann::ordered_json::parse.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

// Fills out and returns true; returns false when the text opens more than maxDepth
// lists and objects inside each other, and throws the library's parse error for
// malformed text (out is left as it was either way).
bool BuildOrderedJson(std::string_view text, nlohmann::ordered_json& out, size_t maxDepth);

}  // namespace engine
