#pragma once
// The picture pairs' shape, shared by their generator, the scene and its tests: each
// picture is kWidth x kHeight pixels, one UI unit a pixel at native size; a difference
// is a hit button of kHitSize units across, and its change stays within kChangeRadius
// of its point.
#include <cstdlib>
#include <string>
#include <vector>

#include "economy/zhaocha_files.h"

namespace game::zhaocha::layout {

inline constexpr int kWidth = 900;
inline constexpr int kHeight = 560;
inline constexpr int kHitSize = 120;
inline constexpr int kChangeRadius = 42;

// Empty when every point's hit button lies wholly on the picture and no two points are
// closer than a hit button's width; else why not.
inline std::string CheckPoints(const std::vector<Point>& points) {
    if (points.size() < 3 || points.size() > 5) return "a level has 3 to 5 differences";
    const int half = kHitSize / 2;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        if (std::abs(p.x) > kWidth / 2 - half || std::abs(p.y) > kHeight / 2 - half)
            return "point " + std::to_string(i + 1) + " is too near the picture's edge";
        for (size_t j = 0; j < i; ++j) {
            const int dx = p.x - points[j].x, dy = p.y - points[j].y;
            if (dx * dx + dy * dy < kHitSize * kHitSize)
                return "points " + std::to_string(j + 1) + " and " + std::to_string(i + 1) +
                       " are closer than a hit button's width";
        }
    }
    return {};
}

}  // namespace game::zhaocha::layout
