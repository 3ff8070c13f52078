#include "engine/physics/pair_finder.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine::detail {
namespace {

constexpr uint32_t kNotPrimary = 0x80000000u;
// Filed entries wider than this many times the typical width go to the list every query
// tests (the field's walls, a floor): in the grid, they would widen every query.
constexpr float kWideFactor = 8.f;
// Cells a little narrower than the widest ordinary entry and twice as tall: a
// query spans its box widened by that entry's size, and narrow cells cut what it
// meets beyond that, while the cells of one row are read as one run and each row
// costs a little more.
constexpr float kCellWidth = 0.75f, kCellHeight = 1.5f;  // of the widest
constexpr float kCellsPerEntry = 4.f;                    // at most, on average

// The key test, the layer test and the boxes', decided without branches: most
// candidates fail, and one branch on the outcome predicts far better than several.
inline void Offer(uint32_t q, const Aabb& box, uint32_t floor, uint32_t meets, const auto& f,
                  std::vector<uint64_t>& pairs) {
    if (!((f.key > floor) & ((f.layerBit & meets) != 0) & box.OverlapsFlat(f.box))) return;
    const uint64_t k = (f.key & ~kNotPrimary) - 1;
    pairs.push_back(k < q ? k << 32 | q : uint64_t{q} << 32 | k);
}

// The cells [lo, hi] along one axis whose low corners lie in [a, b] (as a and b
// measured in cells from the first): empty when lo > hi.
inline void CellSpan(float a, float b, int n, int& lo, int& hi) {
    lo = a > 0 ? (a < n ? static_cast<int>(a) : n) : 0;
    hi = b < n ? (b >= 0 ? static_cast<int>(b) : -1) : n - 1;
}

// x - x is 0 for a finite x, NaN for the rest. A width is finite only when both
// its ends are.
inline bool Finite(float x) {
    return x - x == 0;
}
inline bool FiniteWidths(const Aabb& b) {
    return Finite(b.max.x - b.min.x) & Finite(b.max.y - b.min.y);
}

// The binary exponent of a positive finite float, as a float's bits hold it.
inline int Exponent(float x) {
    return static_cast<int>(std::bit_cast<uint32_t>(x) >> 23);
}

}  // namespace

void PairFinder::Find(const PairFinderInput& in, std::vector<uint64_t>& pairs) {
    pairs.clear();
    const uint32_t n = static_cast<uint32_t>(in.boxes.size());
    const uint32_t* bits = in.layerBits.data();
    auto meetsOf = [&](uint32_t i) { return in.meetsByLayer[std::countr_zero(bits[i])]; };

    // The primaries that meet anything, and every layer that one of them meets:
    // only entries on those layers can be in a pair.
    primaries_.clear();
    uint32_t wanted = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (!in.primary[i] || !bits[i] || !meetsOf(i)) continue;
        primaries_.push_back(i);
        wanted |= meetsOf(i);
    }
    if (primaries_.empty()) return;
    candidates_.clear();
    for (uint32_t i = 0; i < n; ++i)
        if (bits[i] & wanted) candidates_.push_back(i);

    // Every pair holds a primary and a candidate, so either side may query the
    // other; a query costs more than filing, so the smaller side asks. An entry on
    // both sides finds its pairs with the primaries above it. The layer test reads
    // the querying entry's row: the table is symmetric.
    const bool filePrimaries = primaries_.size() >= candidates_.size();
    File(in, filePrimaries ? primaries_ : candidates_);
    QueryEach(in, filePrimaries ? candidates_ : primaries_, pairs);
}

void PairFinder::File(const PairFinderInput& in, const std::vector<uint32_t>& entries) {
    nx_ = ny_ = 0;
    filed_.clear();
    wide_.clear();
    auto filed = [&](uint32_t i) {
        return Filed{in.boxes[i], (i + 1) | (in.primary[i] ? 0 : kNotPrimary), in.layerBits[i]};
    };

    // Boxes that are not finite, which no width describes, and those far wider
    // than most go to the list that every query tests. Most is the widths'
    // geometric mean, to a power of two: one entry far wider than the rest moves
    // it little.
    int64_t exponents = 0;
    uint32_t finite = 0;
    for (uint32_t i : entries) {
        const Aabb& b = in.boxes[i];
        const float w = std::max(b.max.x - b.min.x, b.max.y - b.min.y);
        const bool counted = (w > 0) & Finite(w);
        exponents += counted ? Exponent(w) : 0;
        finite += counted;
    }
    float wideLimit = 0;
    if (finite != 0) {
        const int mean = static_cast<int>(exponents / finite);  // a float's exponent bits
        wideLimit = kWideFactor * std::bit_cast<float>(static_cast<uint32_t>(mean) << 23);
    }
    // The ordinary entries' low corners span the grid; the widest of them sets the
    // cell size and how far a query reaches to the left and below.
    ordinary_.resize(entries.size());
    size_t ordinary = 0;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    float widestX = 0, widestY = 0;
    for (uint32_t i : entries) {
        const Aabb& b = in.boxes[i];
        const float wx = b.max.x - b.min.x, wy = b.max.y - b.min.y;
        if (!((wx <= wideLimit) & (wy <= wideLimit))) {  // NaN and infinity included
            wide_.push_back(filed(i));
            continue;
        }
        ordinary_[ordinary++] = i;
        minX = std::min(minX, b.min.x);
        minY = std::min(minY, b.min.y);
        maxX = std::max(maxX, b.min.x);
        maxY = std::max(maxY, b.min.y);
        widestX = std::max(widestX, wx);
        widestY = std::max(widestY, wy);
    }
    ordinary_.resize(ordinary);
    if (ordinary == 0) return;
    const float w = maxX - minX, h = maxY - minY;
    if (!std::isfinite(w) || !std::isfinite(h)) {
        // Corners too far apart to measure in floats: every query tests them all.
        for (uint32_t i : ordinary_) wide_.push_back(filed(i));
        return;
    }

    // Never so small that the cells outnumber kCellsPerEntry per entry, on either
    // axis or in all.
    const float most = kCellsPerEntry * static_cast<float>(ordinary);
    const float widest = std::max(widestX, widestY);
    float cellX = std::max(kCellWidth * widest, w / most);
    float cellY = std::max(kCellHeight * widest, h / most);
    if (cellX * cellY < w * h / most) {
        const float grow = std::sqrt(w * h / most / (cellX * cellY));
        cellX *= grow;
        cellY *= grow;
    }
    if (!(cellX > 0) || !std::isfinite(1 / cellX)) cellX = std::max({w, h, 1.f});
    if (!(cellY > 0) || !std::isfinite(1 / cellY)) cellY = std::max({w, h, 1.f});
    invX_ = 1 / cellX;
    invY_ = 1 / cellY;
    x0_ = minX;
    y0_ = minY;
    // The same expressions as the entries' cells below: the last corner's cell is
    // the last one.
    nx_ = static_cast<int>((maxX - x0_) * invX_) + 1;
    ny_ = static_cast<int>((maxY - y0_) * invY_) + 1;
    // A query's left and lower edges, moved out by the widest entry, round; a hair
    // more keeps every corner it must reach within them.
    const float reach = std::max(
        {std::fabs(minX), std::fabs(minY), std::fabs(maxX), std::fabs(maxY), widestX, widestY});
    const float pad = 1e-6f * reach + 1e-30f;
    reachX_ = widestX + pad;
    reachY_ = widestY + pad;

    // A counting sort by cell: cellStart_[c + 2] counts cell c, then the sums make
    // cellStart_[c + 1] where it begins, which moves to its end as it is filled.
    const size_t cells = static_cast<size_t>(nx_) * static_cast<size_t>(ny_);
    cellStart_.assign(cells + 2, 0);
    cellOf_.resize(ordinary);
    for (size_t k = 0; k < ordinary; ++k) {
        const Aabb& b = in.boxes[ordinary_[k]];
        const int ix = static_cast<int>((b.min.x - x0_) * invX_);
        const int iy = static_cast<int>((b.min.y - y0_) * invY_);
        const uint32_t c = static_cast<uint32_t>(iy * nx_ + ix);
        cellOf_[k] = c;
        ++cellStart_[c + 2];
    }
    for (size_t c = 2; c < cells + 2; ++c) cellStart_[c] += cellStart_[c - 1];
    filed_.resize(ordinary);
    for (size_t k = 0; k < ordinary; ++k)
        filed_[cellStart_[cellOf_[k] + 1]++] = filed(ordinary_[k]);
    // Now cell c runs from cellStart_[c] to cellStart_[c + 1].
}

void PairFinder::QueryEach(const PairFinderInput& in, const std::vector<uint32_t>& queriers,
                           std::vector<uint64_t>& pairs) const {
    // Locals, not members: pushing a pair writes memory, which would make the
    // compiler read every member again for each candidate.
    const Filed* filed = filed_.data();
    const size_t filedCount = filed_.size();
    const uint32_t* start = cellStart_.data();
    const int nx = nx_, ny = ny_;
    const size_t rowLength = static_cast<size_t>(nx);
    const float x0 = x0_, y0 = y0_, invX = invX_, invY = invY_;
    const float reachX = reachX_, reachY = reachY_;
    for (uint32_t q : queriers) {
        const Aabb box = in.boxes[q];  // a copy, held in registers
        const uint32_t floor = in.primary[q] ? q + 1 : 0;
        const uint32_t meets = in.meetsByLayer[std::countr_zero(in.layerBits[q])];
        if (!FiniteWidths(box)) {
            for (size_t m = 0; m < filedCount; ++m) Offer(q, box, floor, meets, filed[m], pairs);
        } else if (nx != 0) {
            // An entry that touches the box has its low corner within the box
            // widened by the widest entry to the left and below.
            int ix0, ix1, iy0, iy1;
            CellSpan((box.min.x - reachX - x0) * invX, (box.max.x - x0) * invX, nx, ix0, ix1);
            CellSpan((box.min.y - reachY - y0) * invY, (box.max.y - y0) * invY, ny, iy0, iy1);
            if (ix0 <= ix1)
                for (int iy = iy0; iy <= iy1; ++iy) {
                    // The row's cells from ix0 to ix1 are one run.
                    const size_t row = static_cast<size_t>(iy) * rowLength;
                    for (uint32_t m = start[row + ix0], end = start[row + ix1 + 1]; m < end; ++m)
                        Offer(q, box, floor, meets, filed[m], pairs);
                }
        }
        for (const Filed& f : wide_) Offer(q, box, floor, meets, f, pairs);
    }
}

}  // namespace engine::detail
