#pragma once
// The spot-the-difference game's files: the game file {"totalLevel": N} names how many
// picture pairs there are, and each pair's level file {"points": "x_y+x_y+..."} where
// its differences are, in UI units from the picture's centre, y up. Both are the
// application's own data, read at start-up; any fault is one located error.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/result.h"

namespace game::zhaocha {

struct Point {
    int32_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// "x_y" pairs joined by "+", each number a decimal integer (a leading "-" allowed).
engine::Result<std::vector<Point>> ParsePoints(std::string_view text);
// The game file's picture-pair count: a whole number of at least 1.
engine::Result<int32_t> ParseTotalLevel(std::string_view json);
// The level file's "points" text.
engine::Result<std::string> ParseLevelPoints(std::string_view json);
// A file's whole text.
engine::Result<std::string> ReadText(const std::string& path);
// The picture pair of a level: levels beyond the pairs cycle through them again.
int32_t PairOfLevel(int32_t level, int32_t totalLevel);

}  // namespace game::zhaocha
