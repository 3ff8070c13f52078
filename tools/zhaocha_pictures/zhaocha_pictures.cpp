// zhaocha_pictures SOURCE OUT: draws the spot-the-difference picture pairs. SOURCE
// holds game.json and level_<p>.json; for each pair p a seeded picture of simple shapes
// is written as OUT/zhaocha_<p>_top.png, and a copy with one change centred on each of
// the level's points, kept inside the hit button's reach, as OUT/zhaocha_<p>_down.png.
// The hit button's ring and the wrong tap's cross are written beside them, and
// OUT/zhaocha_pictures.txt lists every file written.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "economy/zhaocha_files.h"
#include "tools/zhaocha_pictures/zhaocha_layout.h"

namespace {

using game::zhaocha::Point;
namespace layout = game::zhaocha::layout;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

struct Picture {
    int w = layout::kWidth, h = layout::kHeight;
    std::vector<uint8_t> rgba = std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255);
    void Set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
    Rgb Get(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

// A small seeded stream of its own: the pictures are the same on every build.
struct Stream {
    uint64_t state;
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    int Range(int lo, int hi) {
        return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo));
    }
    Rgb Colour() {
        return {static_cast<uint8_t>(Range(30, 230)), static_cast<uint8_t>(Range(30, 230)),
                static_cast<uint8_t>(Range(30, 230))};
    }
};

void Disc(Picture& pic, int cx, int cy, int r, Rgb c) {
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) pic.Set(x, y, c);
}

void Box(Picture& pic, int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) pic.Set(x, y, c);
}

void Ring(Picture& pic, int cx, int cy, int outer, int inner, Rgb c) {
    for (int y = cy - outer; y <= cy + outer; ++y)
        for (int x = cx - outer; x <= cx + outer; ++x) {
            const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d <= outer * outer && d >= inner * inner) pic.Set(x, y, c);
        }
}

// The seeded scene: a sky, a ground and a scatter of shapes.
Picture DrawScene(int pair) {
    Stream s{static_cast<uint64_t>(pair) * 7919u + 17u};
    Picture pic;
    const Rgb sky = s.Colour(), ground = s.Colour();
    Box(pic, 0, 0, pic.w - 1, pic.h * 3 / 5, sky);
    Box(pic, 0, pic.h * 3 / 5 + 1, pic.w - 1, pic.h - 1, ground);
    for (int k = 0; k < 28; ++k) {
        const int x = s.Range(0, pic.w), y = s.Range(0, pic.h), size = s.Range(20, 90);
        const Rgb c = s.Colour();
        if (k % 3 == 0)
            Disc(pic, x, y, size / 2, c);
        else if (k % 3 == 1)
            Box(pic, x - size / 2, y - size / 3, x + size / 2, y + size / 3, c);
        else
            Ring(pic, x, y, size / 2, size / 4, c);
    }
    return pic;
}

// One change centred on the point, inside the change radius, in a colour unlike the
// picture there.
void Change(Picture& pic, Point p, int k) {
    const int cx = pic.w / 2 + p.x, cy = pic.h / 2 - p.y;
    const Rgb under = pic.Get(cx, cy);
    const Rgb c{static_cast<uint8_t>(255 - under.r), static_cast<uint8_t>(255 - under.g),
                static_cast<uint8_t>(255 - under.b)};
    const int r = layout::kChangeRadius;
    if (k % 3 == 0)
        Disc(pic, cx, cy, r, c);
    else if (k % 3 == 1)
        Box(pic, cx - r * 2 / 3, cy - r * 2 / 3, cx + r * 2 / 3, cy + r * 2 / 3, c);
    else
        Ring(pic, cx, cy, r, r / 2, c);
}

bool Write(const std::string& file, const Picture& pic, std::vector<std::string>& written) {
    if (!stbi_write_png(file.c_str(), pic.w, pic.h, 4, pic.rgba.data(), pic.w * 4)) {
        std::fprintf(stderr, "zhaocha_pictures: cannot write %s\n", file.c_str());
        return false;
    }
    written.push_back(file);
    return true;
}

int Fail(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "zhaocha_pictures: %s: %s\n", file.c_str(), why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zhaocha_pictures SOURCE OUT\n");
        return 2;
    }
    const std::string source = argv[1], out = argv[2];
    const std::string gameFile = source + "/game.json";
    auto gameText = game::zhaocha::ReadText(gameFile);
    if (!gameText) return Fail(gameFile, gameText.error());
    auto total = game::zhaocha::ParseTotalLevel(*gameText);
    if (!total) return Fail(gameFile, total.error());
    std::vector<std::string> written;
    for (int p = 1; p <= *total; ++p) {
        const std::string levelFile = source + "/level_" + std::to_string(p) + ".json";
        auto text = game::zhaocha::ReadText(levelFile);
        if (!text) return Fail(levelFile, text.error());
        auto pointsText = game::zhaocha::ParseLevelPoints(*text);
        if (!pointsText) return Fail(levelFile, pointsText.error());
        auto points = game::zhaocha::ParsePoints(*pointsText);
        if (!points) return Fail(levelFile, points.error());
        if (const std::string why = layout::CheckPoints(*points); !why.empty())
            return Fail(levelFile, why);
        const Picture top = DrawScene(p);
        Picture down = top;
        for (size_t k = 0; k < points->size(); ++k) Change(down, (*points)[k], static_cast<int>(k));
        const std::string stem = out + "/zhaocha_" + std::to_string(p);
        if (!Write(stem + "_top.png", top, written) || !Write(stem + "_down.png", down, written))
            return 1;
    }
    // The hit button's ring, shown when its difference is found, and the wrong tap's cross.
    Picture ring;
    ring.w = ring.h = layout::kHitSize;
    ring.rgba.assign(static_cast<size_t>(ring.w) * ring.h * 4, 0);
    Ring(ring, ring.w / 2, ring.h / 2, ring.w / 2 - 2, ring.w / 2 - 10, {240, 50, 60});
    Picture cross;
    cross.w = cross.h = 100;
    cross.rgba.assign(static_cast<size_t>(cross.w) * cross.h * 4, 0);
    for (int i = 10; i < 90; ++i)
        for (int t = -5; t <= 5; ++t) {
            cross.Set(i + t, i, {230, 40, 40});
            cross.Set(99 - i + t, i, {230, 40, 40});
        }
    if (!Write(out + "/zhaocha_ring.png", ring, written) ||
        !Write(out + "/zhaocha_wrong.png", cross, written))
        return 1;
    std::ofstream list(out + "/zhaocha_pictures.txt");
    for (const std::string& file : written) list << file << "\n";
    return list ? 0 : 1;
}
