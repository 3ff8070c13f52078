#pragma once
// Builds an insertion-ordered JSON document from text. The library's own builder
// finds each key of an object by a scan of the keys before it, so a large object
// takes quadratic time; this one indexes the keys of an object once it grows. The
// document, the errors and the handling of a repeated key (the last value wins, in
// the place of the first) are those of nlohmann::ordered_json::parse.
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

// Fills out, or throws the library's parse error (out is left as it was).
void BuildOrderedJson(std::string_view text, nlohmann::ordered_json& out);

}  // namespace engine
