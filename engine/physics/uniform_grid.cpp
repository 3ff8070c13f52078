#include "engine/physics/uniform_grid.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// Entries over more cells than this are tested by every query instead (walls, say).
constexpr int kMaxCellsPerEntry = 32;
constexpr int kMaxCellsPerAxis = 4096;

bool Finite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y);
}

}  // namespace

void UniformGrid::Build(const std::vector<Aabb>& boxes) {
    const size_t n = boxes.size();
    nx_ = ny_ = 0;
    start_.clear();
    items_.clear();
    wide_.clear();
    isWide_.assign(n, 0);
    padded_ = boxes;
    ranges_.clear();

    // The rectangle of every finite box, and a cell about as wide as a typical entry
    // but never so small that the cells outnumber four per entry.
    Aabb all{{INFINITY, INFINITY, 0}, {-INFINITY, -INFINITY, 0}};
    std::vector<float> widths;
    widths.reserve(n);
    for (const Aabb& b : boxes) {
        if (!Finite(b)) continue;
        all.min.x = std::min(all.min.x, b.min.x);
        all.min.y = std::min(all.min.y, b.min.y);
        all.max.x = std::max(all.max.x, b.max.x);
        all.max.y = std::max(all.max.y, b.max.y);
        widths.push_back(std::max(b.max.x - b.min.x, b.max.y - b.min.y));
    }
    if (widths.empty()) {
        for (uint32_t i = 0; i < n; ++i) wide_.push_back(i);
        std::fill(isWide_.begin(), isWide_.end(), 1);
        return;
    }
    auto mid = widths.begin() + widths.size() / 2;
    std::nth_element(widths.begin(), mid, widths.end());
    const float w = all.max.x - all.min.x, h = all.max.y - all.min.y;
    float cell = std::max(*mid, std::sqrt(w * h / (4.f * widths.size())));
    cell = std::max({cell, w / kMaxCellsPerAxis, h / kMaxCellsPerAxis});
    if (!(cell > 0) || !std::isfinite(cell)) cell = std::max({w, h, 1.f});
    cell_ = cell;
    inv_ = 1 / cell;

    // Pad a little so that rounding never drops an entry from a cell it touches.
    const float reach = std::max(
        {std::fabs(all.min.x), std::fabs(all.min.y), std::fabs(all.max.x), std::fabs(all.max.y)});
    const float pad = 1e-4f * cell_ + 1e-6f * reach;
    x0_ = all.min.x - pad;
    y0_ = all.min.y - pad;
    nx_ = std::clamp(static_cast<int>(std::ceil((w + 2 * pad) / cell_)), 1, kMaxCellsPerAxis);
    ny_ = std::clamp(static_cast<int>(std::ceil((h + 2 * pad) / cell_)), 1, kMaxCellsPerAxis);

    // Counting sort of the entries into the cells, in index order.
    const size_t cells = static_cast<size_t>(nx_) * ny_;
    std::vector<uint32_t> count(cells + 1, 0);
    ranges_.assign(n, Range{0, -1, 0, -1});
    auto forCells = [&](uint32_t i, auto&& fn) {
        const Range& r = ranges_[i];
        for (int iy = r.y0; iy <= r.y1; ++iy)
            for (int ix = r.x0; ix <= r.x1; ++ix) fn(static_cast<size_t>(iy) * nx_ + ix);
    };
    for (uint32_t i = 0; i < n; ++i) {
        Aabb& b = padded_[i];
        if (!Finite(b)) {
            isWide_[i] = 1;
            wide_.push_back(i);
            continue;
        }
        b.min.x -= pad;
        b.min.y -= pad;
        b.max.x += pad;
        b.max.y += pad;
        Range& r = ranges_[i];
        r = {CellX(b.min.x), CellX(b.max.x), CellY(b.min.y), CellY(b.max.y)};
        if ((r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) > kMaxCellsPerEntry) {
            isWide_[i] = 1;
            wide_.push_back(i);
            continue;
        }
        forCells(i, [&](size_t c) { ++count[c + 1]; });
    }
    for (size_t c = 0; c < cells; ++c) count[c + 1] += count[c];
    start_ = count;
    items_.resize(count[cells]);
    for (uint32_t i = 0; i < n; ++i)
        if (!isWide_[i]) forCells(i, [&](size_t c) { items_[count[c]++] = i; });
}

}  // namespace engine::detail
