#pragma once
// Base64 with the standard alphabet ("+", "/"), "=" padding and no line breaks.
#include <string>
#include <string_view>

#include "engine/base/result.h"

namespace engine {

std::string Base64Encode(std::string_view bytes);
// Strict: only the alphabet, a length that is a multiple of four, padding only at
// the end, and zero bits in the unused tail of the last character.
Result<std::string> Base64Decode(std::string_view text);
bool IsBase64(std::string_view text);

}  // namespace engine
