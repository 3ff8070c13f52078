#pragma once
// Decoding PNG and JPEG pictures into RGBA pixels.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/result.h"

namespace engine {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top
};

// Pictures beyond either limit are refused before their pixels are decoded.
inline constexpr int kImageMaxSide = 8192;
inline constexpr int64_t kImageMaxPixels = int64_t{4096} * 4096;

// PNG or JPEG only; anything else, damaged or oversized data is an error.
Result<Texture> DecodeImage(std::string_view bytes);

}  // namespace engine
