// Strict base64 decoding: whatever decodes is the one canonical text of its bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/io/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto decoded = engine::Base64Decode(text);
    if (decoded.ok() != engine::IsBase64(text)) __builtin_trap();
    if (decoded && engine::Base64Encode(*decoded) != text) __builtin_trap();
    return 0;
}
