/*
 * Draws a fixed set of round, single-colour pictures in memory, encodes them as PNG and serves
 * each at its own exact path. AvatarPng paints an RGB buffer and hands it to stb, which passes the
 * encoded bytes to Append. AddAvatarRoutes matches pictures to paths by position alone, so its
 * drawing loop and its registering loop must walk ids and sizes in the same order.
 */
#include "services/rank_avatars.h"

#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace services {
namespace {

void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

std::string AvatarPng(int id, int size) {
    static const uint8_t kColours[kSeedAvatarCount][3] = {
        {220, 80, 60},  {60, 140, 220}, {80, 180, 90},   {230, 170, 40},
        {150, 90, 200}, {40, 170, 170}, {200, 100, 150}, {120, 120, 120}};
    // `id` must not be negative; from 8 on the colours repeat, so 9 takes colour 1.
    const uint8_t* colour = kColours[id % kSeedAvatarCount];
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3, 255);
    float r = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre: at size 46, pixel (0, 0) is 22.5 off on both axes,
            // and 1012.5 > 529 leaves it white.
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            if (dx * dx + dy * dy > r * r) continue;
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * size + x) * 3 + c] = colour[c];
        }
    std::string png;
    stbi_write_png_to_func(Append, &png, size, size, 3, rgb.data(), size * 3);
    return png;
}

void AddAvatarRoutes(Router& router) {
    // The same pictures every start: drawn once a process, not at each start.
    static const std::vector<std::string> pictures = [] {
        std::vector<std::string> out;
        for (int id = 0; id < kSeedAvatarCount; ++id)
            for (int size : {46, 132}) out.push_back(AvatarPng(id, size));
        return out;
    }();
    size_t next = 0;
    for (int id = 0; id < kSeedAvatarCount; ++id)
        for (int size : {46, 132}) {
            const std::string& png = pictures[next++];
            router.Add("GET", "/avatar/" + std::to_string(id) + "/" + std::to_string(size),
                       [png](const ServiceRequest&) {
                           return ServiceReply{200, png};
                       });
        }
}

}  // namespace services
