#include "engine/physics/uniform_grid.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// Entries over more cells than this, or than a row and a column of the grid
// together, are tested by every query instead (a floor under everything, say); a
// wall along the field is filed in its cells like anything else.
constexpr int kMinCellsForWide = 32;
constexpr uint32_t kSpare = 8;  // room left in each cell, for entries moving in
constexpr int kMaxCellsPerAxis = 4096;
// Cells a little narrower than a typical entry: a ray along z then meets fewer of
// the bag's neighbouring pieces, at little cost to the walks.
constexpr float kCellScale = 0.75f;
constexpr float kCellsPerEntry = 4.f;  // at most, on average

bool Finite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y);
}

}  // namespace

void UniformGrid::Build(const std::vector<Aabb>& boxes, bool refit) {
    boxes_ = boxes;
    FileAll(refit);
}

void UniformGrid::Refile() {
    FileAll(false);
}

void UniformGrid::FileAll(bool refit) {
    const size_t n = boxes_.size();
    nx_ = ny_ = 0;
    wide_.clear();
    isWide_.assign(n, 0);
    hints_.resize(n);
    ranges_.assign(n, Range{0, -1, 0, -1});

    // The rectangle of every finite box, and a cell about as wide as a typical entry
    // but never so small that the cells outnumber kCellsPerEntry per entry.
    Aabb all{{INFINITY, INFINITY, 0}, {-INFINITY, -INFINITY, 0}};
    size_t finite = 0;
    if (refit) widths_.clear();
    for (const Aabb& b : boxes_) {
        if (!Finite(b)) continue;
        ++finite;
        all.min.x = std::min(all.min.x, b.min.x);
        all.min.y = std::min(all.min.y, b.min.y);
        all.max.x = std::max(all.max.x, b.max.x);
        all.max.y = std::max(all.max.y, b.max.y);
        if (refit) widths_.push_back(std::max(b.max.x - b.min.x, b.max.y - b.min.y));
    }
    if (finite == 0) {
        for (uint32_t i = 0; i < n; ++i) wide_.push_back(i);
        std::fill(isWide_.begin(), isWide_.end(), 1);
        runs_.assign(1, Run{0, 0});
        return;
    }
    if (refit) {
        auto mid = widths_.begin() + widths_.size() / 2;
        std::nth_element(widths_.begin(), mid, widths_.end());
        typicalWidth_ = *mid;
    }
    const float w = all.max.x - all.min.x, h = all.max.y - all.min.y;
    float cell = std::max(kCellScale * typicalWidth_, std::sqrt(w * h / (kCellsPerEntry * finite)));
    cell = std::max({cell, w / kMaxCellsPerAxis, h / kMaxCellsPerAxis});
    if (!(cell > 0) || !std::isfinite(cell)) cell = std::max({w, h, 1.f});
    cell_ = cell;
    inv_ = 1 / cell;

    const float reach = std::max(
        {std::fabs(all.min.x), std::fabs(all.min.y), std::fabs(all.max.x), std::fabs(all.max.y)});
    const float pad = pad_ = 1e-4f * cell_ + 1e-6f * reach;
    x0_ = all.min.x - pad;
    y0_ = all.min.y - pad;
    nx_ = std::clamp(static_cast<int>(std::ceil((w + 2 * pad) / cell_)), 1, kMaxCellsPerAxis);
    ny_ = std::clamp(static_cast<int>(std::ceil((h + 2 * pad) / cell_)), 1, kMaxCellsPerAxis);
    x1_ = x0_ + cell_ * nx_;
    y1_ = y0_ + cell_ * ny_;
    const float lastX = static_cast<float>(nx_ - 1), lastY = static_cast<float>(ny_ - 1);
    lanes_ = {{-pad, pad, -pad, pad},
              {x0_, -INFINITY, y0_, -INFINITY},
              {INFINITY, x1_, INFINITY, y1_},
              {x0_, x0_, y0_, y0_},
              {lastX, lastX, lastY, lastY}};

    // Counting sort of the entries into the cells, in index order.
    const size_t cells = static_cast<size_t>(nx_) * ny_;
    runs_.assign(cells + 1, Run{0, 0});
    auto forCells = [&](uint32_t i, auto&& fn) {
        const Range& r = ranges_[i];
        for (int iy = r.y0; iy <= r.y1; ++iy)
            for (int ix = r.x0; ix <= r.x1; ++ix) fn(ix, iy);
    };
    const int maxCells = maxCells_ = std::max(kMinCellsForWide, nx_ + ny_);
    for (uint32_t i = 0; i < n; ++i) {
        const Aabb& b = boxes_[i];
        if (!Finite(b)) {
            isWide_[i] = 1;
            wide_.push_back(i);
            continue;
        }
        Range r = RangeOf(b);
        if ((r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) > maxCells) {
            isWide_[i] = 1;
            wide_.push_back(i);
            continue;
        }
        ranges_[i] = r;
        // Counted in the next cell's start first, made starts below.
        forCells(i, [&](int ix, int iy) { ++runs_[CellIndex(ix, iy) + 1].start; });
    }
    // Each cell gets room for a couple more than it holds, for entries moving in.
    cursor_.resize(cells);
    for (size_t c = 0; c < cells; ++c) {
        runs_[c].count = runs_[c + 1].start;
        runs_[c + 1].start = runs_[c].start + runs_[c].count + kSpare;
        cursor_[c] = runs_[c].start;
    }
    // Grown only: the items beyond the cells' last are never read.
    if (items_.size() < runs_[cells].start) items_.resize(runs_[cells].start);
    for (uint32_t i = 0; i < n; ++i) {
        if (isWide_[i]) continue;
        forCells(i, [&](int ix, int iy) {
            const size_t c = CellIndex(ix, iy);
            Hint(i, ix, iy) = cursor_[c] - runs_[c].start;
            items_[cursor_[c]++] = i;
        });
    }
}

namespace {

// Calls fn(ix, iy) for every cell of a that b does not hold: the rows of a outside
// b's, and in b's rows the columns on either side of b.
template <class Range, class Fn>
void ForEachOutside(const Range& a, const Range& b, Fn&& fn) {
    for (int iy = a.y0; iy <= a.y1; ++iy) {
        if (iy < b.y0 || iy > b.y1) {
            for (int ix = a.x0; ix <= a.x1; ++ix) fn(ix, iy);
            continue;
        }
        for (int ix = a.x0; ix <= std::min(a.x1, b.x0 - 1); ++ix) fn(ix, iy);
        for (int ix = std::max(a.x0, b.x1 + 1); ix <= a.x1; ++ix) fn(ix, iy);
    }
}

}  // namespace

void UniformGrid::Leave(uint32_t i, int ix, int iy) {
    const size_t c = CellIndex(ix, iy);
    uint32_t* run = items_.data() + runs_[c].start;
    const uint32_t n = runs_[c].count;
    uint32_t k = Hint(i, ix, iy);
    if (k >= n || run[k] != i) [[unlikely]] {
        k = 0;
        while (k < n && run[k] != i) ++k;
        if (k == n) return;
    }
    // The cell's last entry takes its place.
    const uint32_t last = run[n - 1];
    run[k] = last;
    Hint(last, ix, iy) = k;
    runs_[c].count = n - 1;
}

void UniformGrid::Enter(uint32_t i, int ix, int iy) {
    const size_t c = CellIndex(ix, iy);
    Hint(i, ix, iy) = runs_[c].count;
    items_[runs_[c].start + runs_[c].count++] = i;
}

namespace {

// The cells of r as bits of an 8 x 8 window whose low corner is (x0, y0): bit
// 8 * row + column. r must lie within the window.
template <class Range>
uint64_t WindowBits(const Range& r, int x0, int y0) {
    const uint64_t row = ((uint64_t{1} << (r.x1 - r.x0 + 1)) - 1) << (r.x0 - x0);
    const uint64_t rows = ~uint64_t{0} >> (8 * (7 - (r.y1 - r.y0)));
    return (row * (rows & 0x0101010101010101u)) << (8 * (r.y0 - y0));
}

}  // namespace

bool UniformGrid::MoveAcross(uint32_t i, const Range& r) {
    const Range old = ranges_[i];
    if ((r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) > maxCells_) return false;
    auto full = [&](int ix, int iy) {
        const size_t c = CellIndex(ix, iy);
        return runs_[c].start + runs_[c].count == runs_[c + 1].start;
    };
    const int x0 = std::min(r.x0, old.x0), y0 = std::min(r.y0, old.y0);
    if (std::max(r.x1, old.x1) - x0 < 8 && std::max(r.y1, old.y1) - y0 < 8) {
        // A step to neighbouring cells, the usual move: the cells left and entered
        // as bits, visited without nested loops.
        const uint64_t was = WindowBits(old, x0, y0), now = WindowBits(r, x0, y0);
        const uint64_t enter = now & ~was;
        // Room first, so that a refusal leaves the cells as they were.
        for (uint64_t m = enter; m; m &= m - 1) {
            const int b = std::countr_zero(m);
            if (full(x0 + (b & 7), y0 + (b >> 3))) return false;
        }
        for (uint64_t m = was & ~now; m; m &= m - 1) {
            const int b = std::countr_zero(m);
            Leave(i, x0 + (b & 7), y0 + (b >> 3));
        }
        for (uint64_t m = enter; m; m &= m - 1) {
            const int b = std::countr_zero(m);
            Enter(i, x0 + (b & 7), y0 + (b >> 3));
        }
    } else {
        bool room = true;
        ForEachOutside(r, old, [&](int ix, int iy) { room &= !full(ix, iy); });
        if (!room) return false;
        ForEachOutside(old, r, [&](int ix, int iy) { Leave(i, ix, iy); });
        ForEachOutside(r, old, [&](int ix, int iy) { Enter(i, ix, iy); });
    }
    ranges_[i] = r;
    return true;
}

}  // namespace engine::detail
