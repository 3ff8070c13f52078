#include "engine/physics/uniform_grid.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// Entries over more cells than this, or than a row and a column of the grid
// together, are tested by every query instead (a floor under everything, say); a
// wall along the field is filed in its cells like anything else.
constexpr int kMinCellsForWide = 32;
constexpr uint32_t kSpare = 2;  // room left in each cell
constexpr int kMaxCellsPerAxis = 4096;

bool Finite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y);
}

}  // namespace

void UniformGrid::Build(const std::vector<Aabb>& boxes, bool refit) {
    const size_t n = boxes.size();
    nx_ = ny_ = 0;
    wide_.clear();
    isWide_.assign(n, 0);
    filed_.resize(n);
    ranges_.assign(n, Range{0, -1, 0, -1});
    for (uint32_t i = 0; i < n; ++i) filed_[i] = {boxes[i], i, 0, 0};

    // The rectangle of every finite box, and a cell about as wide as a typical entry
    // but never so small that the cells outnumber four per entry.
    Aabb all{{INFINITY, INFINITY, 0}, {-INFINITY, -INFINITY, 0}};
    size_t finite = 0;
    if (refit) widths_.clear();
    for (const Aabb& b : boxes) {
        if (!Finite(b)) continue;
        ++finite;
        all.min.x = std::min(all.min.x, b.min.x);
        all.min.y = std::min(all.min.y, b.min.y);
        all.max.x = std::max(all.max.x, b.max.x);
        all.max.y = std::max(all.max.y, b.max.y);
        if (refit) widths_.push_back(std::max(b.max.x - b.min.x, b.max.y - b.min.y));
    }
    if (finite == 0) {
        for (uint32_t i = 0; i < n; ++i) wide_.push_back(filed_[i]);
        std::fill(isWide_.begin(), isWide_.end(), 1);
        start_.assign(1, 0);
        return;
    }
    if (refit) {
        auto mid = widths_.begin() + widths_.size() / 2;
        std::nth_element(widths_.begin(), mid, widths_.end());
        typicalWidth_ = *mid;
    }
    const float w = all.max.x - all.min.x, h = all.max.y - all.min.y;
    float cell = std::max(typicalWidth_, std::sqrt(w * h / (4.f * finite)));
    cell = std::max({cell, w / kMaxCellsPerAxis, h / kMaxCellsPerAxis});
    if (!(cell > 0) || !std::isfinite(cell)) cell = std::max({w, h, 1.f});
    cell_ = cell;
    inv_ = 1 / cell;

    // Pad a little so that rounding never drops an entry from a cell it touches.
    const float reach = std::max(
        {std::fabs(all.min.x), std::fabs(all.min.y), std::fabs(all.max.x), std::fabs(all.max.y)});
    const float pad = pad_ = 1e-4f * cell_ + 1e-6f * reach;
    x0_ = all.min.x - pad;
    y0_ = all.min.y - pad;
    nx_ = std::clamp(static_cast<int>(std::ceil((w + 2 * pad) / cell_)), 1, kMaxCellsPerAxis);
    ny_ = std::clamp(static_cast<int>(std::ceil((h + 2 * pad) / cell_)), 1, kMaxCellsPerAxis);
    x1_ = x0_ + cell_ * nx_;
    y1_ = y0_ + cell_ * ny_;

    // Counting sort of the entries into the cells, in index order.
    const size_t cells = static_cast<size_t>(nx_) * ny_;
    start_.assign(cells + 1, 0);
    auto forCells = [&](uint32_t i, auto&& fn) {
        const Range& r = ranges_[i];
        for (int iy = r.y0; iy <= r.y1; ++iy)
            for (int ix = r.x0; ix <= r.x1; ++ix) fn(static_cast<size_t>(iy) * nx_ + ix);
    };
    const int maxCells = maxCells_ = std::max(kMinCellsForWide, nx_ + ny_);
    for (uint32_t i = 0; i < n; ++i) {
        GridItem& item = filed_[i];
        Aabb& b = item.box;
        if (!Finite(b)) {
            isWide_[i] = 1;
            wide_.push_back(item);
            continue;
        }
        b.min.x -= pad;
        b.min.y -= pad;
        b.max.x += pad;
        b.max.y += pad;
        Range r{CellX(b.min.x), CellX(b.max.x), CellY(b.min.y), CellY(b.max.y)};
        if ((r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) > maxCells) {
            isWide_[i] = 1;
            wide_.push_back(item);
            continue;
        }
        ranges_[i] = r;
        item.x0 = static_cast<int16_t>(r.x0);
        item.y0 = static_cast<int16_t>(r.y0);
        forCells(i, [&](size_t c) { ++start_[c + 1]; });
    }
    // Each cell gets room for a couple more than it holds, for entries moving in.
    count_.resize(cells);
    for (size_t c = 0; c < cells; ++c) {
        count_[c] = start_[c + 1];
        start_[c + 1] = start_[c] + count_[c] + kSpare;
    }
    // Grown only: the items beyond the cells' last are never read.
    if (items_.size() < start_[cells]) items_.resize(start_[cells]);
    cursor_.assign(start_.begin(), start_.end());
    for (uint32_t i = 0; i < n; ++i)
        if (!isWide_[i]) forCells(i, [&](size_t c) { items_[cursor_[c]++] = filed_[i]; });
}

bool UniformGrid::Move(uint32_t i, const Aabb& box) {
    if (nx_ == 0 || i >= filed_.size() || isWide_[i] || !Finite(box)) return false;
    GridItem item{box, i, 0, 0};
    Aabb& b = item.box;
    b.min.x -= pad_;
    b.min.y -= pad_;
    b.max.x += pad_;
    b.max.y += pad_;
    if (b.min.x < x0_ || b.max.x > x1_ || b.min.y < y0_ || b.max.y > y1_) return false;
    const Range r{CellX(b.min.x), CellX(b.max.x), CellY(b.min.y), CellY(b.max.y)};
    if ((r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) > maxCells_) return false;
    item.x0 = static_cast<int16_t>(r.x0);
    item.y0 = static_cast<int16_t>(r.y0);
    const Range old = ranges_[i];
    auto inside = [](const Range& a, int ix, int iy) {
        return ix >= a.x0 && ix <= a.x1 && iy >= a.y0 && iy <= a.y1;
    };
    auto cellAt = [&](int ix, int iy) { return static_cast<size_t>(iy) * nx_ + ix; };
    // Room first, so that a refusal leaves everything as it was.
    for (int iy = r.y0; iy <= r.y1; ++iy)
        for (int ix = r.x0; ix <= r.x1; ++ix) {
            const size_t c = cellAt(ix, iy);
            if (!inside(old, ix, iy) && start_[c] + count_[c] == start_[c + 1]) return false;
        }
    for (int iy = old.y0; iy <= old.y1; ++iy)
        for (int ix = old.x0; ix <= old.x1; ++ix) {
            const size_t c = cellAt(ix, iy);
            GridItem* run = items_.data() + start_[c];
            uint32_t k = 0;
            while (k < count_[c] && run[k].index != i) ++k;  // it was filed here
            if (k == count_[c]) continue;
            if (inside(r, ix, iy))
                run[k] = item;
            else
                run[k] = run[--count_[c]];
        }
    for (int iy = r.y0; iy <= r.y1; ++iy)
        for (int ix = r.x0; ix <= r.x1; ++ix)
            if (!inside(old, ix, iy)) {
                const size_t c = cellAt(ix, iy);
                items_[start_[c] + count_[c]++] = item;
            }
    ranges_[i] = r;
    filed_[i] = item;
    return true;
}

}  // namespace engine::detail
