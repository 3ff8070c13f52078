#pragma once
// The broad phase: a uniform grid over the x-y plane. The game's world is a plane
// seen along z (bag pieces on a world-space canvas, a flat battle field, projectiles
// 100 units deep), so cells are columns: a ray along z visits one cell. The entries'
// boxes sit in one flat array and the cells list entry indices, with a little room
// to spare: an entry that moves within its cells changes only its box, and one that
// crosses into other cells is re-filed there without filing everything again.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/shapes.h"

namespace engine::detail {

// c ? a : 0 without a branch: compilers branch on selects of floats, and which way
// a ray crosses a cell edge next is as good as random.
inline float OrZero(bool c, float a) {
    return std::bit_cast<float>(std::bit_cast<uint32_t>(a) & (0u - static_cast<uint32_t>(c)));
}

class UniformGrid {
  public:
    // Files every entry anew. With `refit`, the cell size is chosen again from the
    // entries' sizes; without, the last size is kept (entries that only moved keep
    // their sizes), within the limits that the rectangle sets.
    void Build(const std::vector<Aabb>& boxes, bool refit = true);
    // Gives entry i its new box and re-files it; false when that needs a Refile
    // (the entry is or would become wide, leaves the grid's rectangle, or a cell it
    // enters is full), which the box then waits for.
    bool Move(uint32_t i, const Aabb& box) {
        if (i >= boxes_.size()) return false;
        boxes_[i] = box;
        if ((nx_ == 0) | isWide_[i]) return false;
        // The padded ends of the box as a Range lists its cells (min.x, max.x,
        // min.y, max.y), one per lane, each with the operations it would have
        // alone. SSE2 is part of x86-64's base instruction set.
        const __m128 ends = _mm_add_ps(_mm_setr_ps(box.min.x, box.max.x, box.min.y, box.max.y),
                                       _mm_load_ps(lanes_.pad));
        // Inside the rectangle (which no NaN or infinity is) a box has cells.
        const __m128 inside = _mm_and_ps(_mm_cmpge_ps(ends, _mm_load_ps(lanes_.low)),
                                         _mm_cmple_ps(ends, _mm_load_ps(lanes_.high)));
        if (_mm_movemask_ps(inside) != 0xF) return false;
        // Clamp's, lane by lane; at the ends (or a zero's sign) they differ only
        // where the cells do not.
        const __m128 c =
            _mm_mul_ps(_mm_sub_ps(ends, _mm_load_ps(lanes_.origin)), _mm_set1_ps(inv_));
        const __m128i cells =
            _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_load_ps(lanes_.last)));
        static_assert(sizeof(Range) == 16);
        const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&ranges_[i]));
        // Most moves stay within the entry's cells: the box was all that changed.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(cells, was)) == 0xFFFF) return true;
        Range r;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&r), cells);
        return MoveAcross(i, r);
    }
    // Files every entry anew from its present box, keeping the cell size.
    void Refile();

    // The entries' boxes, as given.
    const std::vector<Aabb>& boxes() const { return boxes_; }

    // Calls visit(indices, tEnter) for the cells the ray crosses, nearest first,
    // where tEnter is where the ray enters the cell; stops when visit returns false.
    // Entries spanning too many cells come first, with tEnter 0. An entry may
    // repeat, except on a ray along z, which crosses one cell. `inv` holds 1 / dir
    // per axis (anything where dir is 0).
    template <class Visit>
    void VisitRay(Vec3 origin, Vec3 dir, Vec3 inv, float maxDistance, Visit&& visit) const;

    // What a ray along z from (x, y) meets: the entries spanning too many cells and
    // those of the one cell under the point (none outside the grid's rectangle). No
    // entry repeats.
    std::span<const uint32_t> wide() const { return wide_; }
    std::span<const uint32_t> ColumnAt(float x, float y) const {
        // In cells from the first; outside the rectangle (NaN included, or with no
        // grid) no cell. A point that rounding puts on the far edges lies outside
        // every entry filed: boxes end a pad inside them.
        const float cx = (x - x0_) * inv_, cy = (y - y0_) * inv_;
        if (!((cx >= 0) & (cy >= 0))) return {};
        // Capped below the int range (no grid has 2^30 cells a side), then counted.
        const int ix = static_cast<int>(std::min(cx, 0x1p30f)),
                  iy = static_cast<int>(std::min(cy, 0x1p30f));
        if ((ix >= nx_) | (iy >= ny_)) return {};
        return Cell(ix, iy);
    }

    // Calls visit(i) for every entry whose cells meet the box; an entry may repeat.
    template <class Visit>
    void VisitBox(const Aabb& box, Visit&& visit) const;

    float cellSize() const { return cell_; }
    // The low corner of the first cell: cell edges lie at origin + k * cellSize.
    float originX() const { return x0_; }
    float originY() const { return y0_; }

  private:
    struct Range {
        int x0, x1, y0, y1;
        bool operator==(const Range&) const = default;
        bool Holds(int ix, int iy) const { return ix >= x0 && ix <= x1 && iy >= y0 && iy <= y1; }
    };
    // Truncation is the floor here: anything below the first cell clamps to it.
    // Minimum and maximum rather than branches, which the edges of a moving box
    // would take at random.
    static int Clamp(float c, int n) {
        return static_cast<int>(std::min(std::max(c, 0.f), static_cast<float>(n - 1)));
    }
    int CellX(float x) const { return Clamp((x - x0_) * inv_, nx_); }
    int CellY(float y) const { return Clamp((y - y0_) * inv_, ny_); }
    size_t CellIndex(int ix, int iy) const { return static_cast<size_t>(iy) * nx_ + ix; }
    std::span<const uint32_t> Cell(int ix, int iy) const {
        size_t c = CellIndex(ix, iy);
        return {items_.data() + runs_[c].start, runs_[c].count};
    }
    // The cells a box is filed in, padded a little so that rounding never drops an
    // entry from a cell it touches.
    Range RangeOf(const Aabb& b) const {
        return {CellX(b.min.x - pad_), CellX(b.max.x + pad_), CellY(b.min.y - pad_),
                CellY(b.max.y + pad_)};
    }
    bool Inside(const Aabb& b) const {
        return b.min.x - pad_ >= x0_ && b.max.x + pad_ <= x1_ && b.min.y - pad_ >= y0_ &&
               b.max.y + pad_ <= y1_;
    }
    void FileAll(bool refit);
    // Files entry i, in the rectangle, in the cells r instead of its present ones.
    bool MoveAcross(uint32_t i, const Range& r);
    // Where entry i was last filed in cell (ix, iy), as an offset from the cell's
    // start: a hint, checked before use, kept for the 4 x 4 cells around the entry
    // (further cells share a place) so that a move finds it without a search.
    uint32_t& Hint(uint32_t i, int ix, int iy) { return hints_[i].at[(iy & 3) << 2 | (ix & 3)]; }
    void Leave(uint32_t i, int ix, int iy);
    void Enter(uint32_t i, int ix, int iy);

    // Move's constants, per lane of a Range: the pad to add, the rectangle's low and
    // high edges (or no limit), the cells' origin and the last cell.
    struct alignas(16) Lanes {
        float pad[4], low[4], high[4], origin[4], last[4];
    } lanes_{};
    float x0_ = 0, y0_ = 0, cell_ = 1, inv_ = 1;
    float pad_ = 0;           // around every box filed
    int maxCells_ = 0;        // an entry over more cells is wide
    float x1_ = 0, y1_ = 0;   // the far edges: x0_ + cell_ * nx_, y0_ + cell_ * ny_
    float typicalWidth_ = 0;  // the entries' median width at the last refit
    int nx_ = 0, ny_ = 0;
    std::vector<Aabb> boxes_;  // per entry
    // Per cell, where its items start in items_ and how many are in use, side by side
    // (a ray reads both); one more than cells, whose start is where the last ends.
    struct Run {
        uint32_t start, count;
    };
    std::vector<Run> runs_;
    std::vector<uint32_t> items_;  // entry indices
    std::vector<uint32_t> wide_;   // entries tested by every query
    std::vector<Range> ranges_;    // per entry, its cells (empty for wide ones)
    std::vector<uint8_t> isWide_;
    struct alignas(64) Hints {
        uint32_t at[16];
    };
    std::vector<Hints> hints_;      // per entry
    std::vector<float> widths_;     // scratch
    std::vector<uint32_t> cursor_;  // scratch
};

template <class Visit>
void UniformGrid::VisitRay(Vec3 origin, Vec3 dir, Vec3 inv, float maxDistance,
                           Visit&& visit) const {
    if (!wide_.empty() && !visit(std::span<const uint32_t>(wide_), 0.f)) return;
    // Locals, not members: visit writes memory, which would make the compiler read
    // every member again for each cell.
    const int nx = nx_, ny = ny_;
    if (nx == 0) return;
    const float x0 = x0_, y0 = y0_, x1 = x1_, y1 = y1_, cell = cell_, cellInv = inv_;
    const uint32_t* items = items_.data();
    const Run* runs = runs_.data();
    // Clip the ray to the grid's rectangle.
    float t0 = 0, t1 = maxDistance;
    auto clip = [&](float o, float d, float id, float lo, float hi) {
        if (d == 0) return o >= lo && o <= hi;
        const float a = (lo - o) * id, b = (hi - o) * id;
        // The lesser and the greater as an exchange when a > b would give them, NaN
        // included: t0 = max(t0, min(a, b)) and t1 = min(t1, max(b, a)) as std::min
        // and std::max have them (std::min(x, y) is minss(y, x)), without a branch:
        // where a ray enters the grid is as good as random.
        const __m128 va = _mm_set_ss(a), vb = _mm_set_ss(b);
        t0 = _mm_cvtss_f32(_mm_max_ss(_mm_min_ss(vb, va), _mm_set_ss(t0)));
        t1 = _mm_cvtss_f32(_mm_min_ss(_mm_max_ss(va, vb), _mm_set_ss(t1)));
        return t0 <= t1;
    };
    if (!clip(origin.x, dir.x, inv.x, x0, x1) || !clip(origin.y, dir.y, inv.y, y0, y1)) return;

    const Vec3 p = origin + dir * t0;
    int ix = Clamp((p.x - x0) * cellInv, nx), iy = Clamp((p.y - y0) * cellInv, ny);
    auto cellAt = [&](int cx, int cy) {
        const size_t c = static_cast<size_t>(cy) * nx + cx;
        return std::span<const uint32_t>(items + runs[c].start, runs[c].count);
    };
    const int stepX = (dir.x > 0) - (dir.x < 0);
    const int stepY = (dir.y > 0) - (dir.y < 0);
    if (stepX == 0 && stepY == 0) {
        visit(cellAt(ix, iy), t0);
        return;
    }
    auto firstCrossing = [&](int i, int step, float o, float id, float lo) {
        if (step == 0) return INFINITY;
        float edge = lo + cell * (i + (step > 0));
        return (edge - o) * id;
    };
    float nextX = firstCrossing(ix, stepX, origin.x, inv.x, x0);
    float nextY = firstCrossing(iy, stepY, origin.y, inv.y, y0);
    const float deltaX = stepX ? cell * std::fabs(inv.x) : INFINITY;
    const float deltaY = stepY ? cell * std::fabs(inv.y) : INFINITY;
    float tCell = t0;
    for (;;) {
        if (!visit(cellAt(ix, iy), tCell)) return;
        // The step is chosen without a branch: which way a ray crosses next is as
        // good as random.
        const bool alongX = nextX < nextY;
        const float next = alongX ? nextX : nextY;
        if (next > t1 || next == INFINITY) return;
        tCell = std::max(tCell, next);
        const int toX = -static_cast<int>(alongX);  // all ones when along x
        ix += stepX & toX;
        iy += stepY & ~toX;
        nextX += OrZero(alongX, deltaX);
        nextY += OrZero(!alongX, deltaY);
        // Below 0 is above everything unsigned.
        if ((static_cast<unsigned>(ix) >= static_cast<unsigned>(nx)) |
            (static_cast<unsigned>(iy) >= static_cast<unsigned>(ny)))
            return;
    }
}

template <class Visit>
void UniformGrid::VisitBox(const Aabb& box, Visit&& visit) const {
    for (uint32_t i : wide_) visit(i);
    if (nx_ == 0 || box.max.x < x0_ || box.max.y < y0_ || box.min.x > x1_ || box.min.y > y1_)
        return;
    const int ix0 = CellX(box.min.x), ix1 = CellX(box.max.x);
    const int iy0 = CellY(box.min.y), iy1 = CellY(box.max.y);
    for (int iy = iy0; iy <= iy1; ++iy)
        for (int ix = ix0; ix <= ix1; ++ix)
            for (uint32_t i : Cell(ix, iy)) visit(i);
}

}  // namespace engine::detail
