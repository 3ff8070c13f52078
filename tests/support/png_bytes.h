#pragma once
// PNG files made in memory for tests that decode or serve pictures.
#include <cstdint>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace testpng {

// A w x h PNG of the given RGBA pixels (rows from the top).
inline std::string Encode(int w, int h, const std::vector<uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<char*>(data), size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// A w x h PNG of one grey.
inline std::string Grey(int w, int h) {
    return Encode(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 180));
}

}  // namespace testpng
