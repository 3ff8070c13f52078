/*
 * Encoded bytes become a Texture after cheap checks that precede the costly decode: signature,
 * byte count, then the dimensions in the header. A failing step returns an error that names its
 * reason.
 */
#include "engine/io/image.h"

#include <cstring>
#include <string>

// stb_image is compiled here, private to this file, for the two formats we read.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace engine {
namespace {

bool LooksLikePng(std::string_view b) {
    return b.substr(0, 8) == "\x89PNG\r\n\x1a\n";
}
bool LooksLikeJpeg(std::string_view b) {
    return b.substr(0, 3) == "\xFF\xD8\xFF";
}

}  // namespace

Result<Texture> DecodeImage(std::string_view bytes) {
    using R = Result<Texture>;
    if (!LooksLikePng(bytes) && !LooksLikeJpeg(bytes))
        return R::Fail("image: neither PNG nor JPEG");
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return R::Fail("image: too large");
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Reads only the header, so the limits apply before memory for the pixels is allocated.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels))
        return R::Fail(std::string("image: ") + stbi_failure_reason());
    // The product is taken in 64 bits. Both limits matter: 8192 x 2048 just fits, while 8192 x
    // 8192 passes the side limit but has four times the pixels allowed.
    if (w <= 0 || h <= 0 || w > kImageMaxSide || h > kImageMaxSide ||
        int64_t{w} * h > kImageMaxPixels)
        return R::Fail("image: " + std::to_string(w) + " x " + std::to_string(h) +
                       " is larger than allowed");
    // The final 4 forces RGBA output whatever the file holds; channels still reports the file's
    // own count.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!pixels) return R::Fail(std::string("image: ") + stbi_failure_reason());
    Texture t;
    t.width = w;
    t.height = h;
    t.rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    return t;
}

}  // namespace engine
