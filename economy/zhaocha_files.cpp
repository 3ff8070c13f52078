/*
 * Turns the text of the game's files into checked values. ReadText loads a file, ParseTotalLevel
 * or ParseLevelPoints takes one field out of its JSON, and ParsePoints splits the points text into
 * coordinates. A fault comes back as a failed Result with a reason but no file name, which
 * ZhaoChaManager::Init adds. PairOfLevel is plain arithmetic, and no state is kept between calls.
 */
#include "economy/zhaocha_files.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace game::zhaocha {

namespace {

// The whole text must be used up: "12a" fails because parsing stops at the "a", though out may
// already hold 12. Numbers too large for 32 bits fail through ec.
bool WholeNumber(std::string_view s, int32_t& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [at, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && at == end;
}

engine::Result<nlohmann::json> ParseObject(std::string_view json) {
    // With exceptions turned off, bad JSON comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return engine::Result<nlohmann::json>::Fail("not a JSON object");
    return j;
}

}  // namespace

// "10_-5+3_4" gives (10, -5) and (3, 4). An empty text or a trailing "+" leaves an empty pair,
// which fails, so a success holds at least one point.
engine::Result<std::vector<Point>> ParsePoints(std::string_view text) {
    using R = engine::Result<std::vector<Point>>;
    std::vector<Point> points;
    size_t start = 0;
    while (true) {
        const size_t plus = text.find('+', start);
        const std::string_view pair = text.substr(
            start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
        const size_t under = pair.find('_');
        Point p;
        if (under == std::string_view::npos || !WholeNumber(pair.substr(0, under), p.x) ||
            !WholeNumber(pair.substr(under + 1), p.y))
            return R::Fail("point \"" + std::string(pair) + "\" is not two whole numbers x_y");
        points.push_back(p);
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    return points;
}

engine::Result<int32_t> ParseTotalLevel(std::string_view json) {
    using R = engine::Result<int32_t>;
    auto j = ParseObject(json);
    if (!j) return R::Fail(j.error());
    auto total = j->find("totalLevel");
    if (total == j->end() || !total->is_number_integer())
        return R::Fail("\"totalLevel\" is not a whole number");
    // Read as 64 bits so that the range is tested before the value is narrowed.
    const int64_t n = total->get<int64_t>();
    if (n < 1 || n > 100000) return R::Fail("\"totalLevel\" must be 1 or more");
    return static_cast<int32_t>(n);
}

engine::Result<std::string> ParseLevelPoints(std::string_view json) {
    using R = engine::Result<std::string>;
    auto j = ParseObject(json);
    if (!j) return R::Fail(j.error());
    auto points = j->find("points");
    if (points == j->end() || !points->is_string()) return R::Fail("\"points\" is not a text");
    return points->get<std::string>();
}

engine::Result<std::string> ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return engine::Result<std::string>::Fail("cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// With 4 pairs, level 4 has remainder 0 and becomes pair 4, and level 5 is pair 1 again. Level -1
// gives -1 + 4 = 3. The first test also avoids a division by zero.
int32_t PairOfLevel(int32_t level, int32_t totalLevel) {
    if (totalLevel < 1) return 1;
    const int32_t p = level % totalLevel;
    return p <= 0 ? p + totalLevel : p;
}

}  // namespace game::zhaocha
