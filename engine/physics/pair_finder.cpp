#include "engine/physics/pair_finder.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine::detail {
namespace {

constexpr uint32_t kNotPrimary = 0x80000000u;
// Filed entries wider than this many times a typical one go to the list every
// query tests (the field's walls, a floor): in the grid, they would widen every
// query.
constexpr float kWideFactor = 8.f;
// Cells a little narrower than the widest ordinary entry and twice as tall: a
// query spans its box widened by that entry's size, and narrow cells cut what it
// meets beyond that, while the cells of one row are read as one run and each row
// costs a little more.
constexpr float kCellWidth = 0.75f, kCellHeight = 1.5f;  // of the widest
constexpr float kCellsPerEntry = 4.f;                    // at most, on average

// The entry that asks, as every candidate test reads it. SSE2 is part of x86-64's
// base instruction set.
struct Asker {
    __m128 max;  // max.x, max.y, max.z, +inf
    __m128 min;  // -inf, min.x, min.y, min.z
    uint32_t floor, meets;
    uint64_t index;
    Asker(uint32_t q, const Aabb& b, uint32_t floor, uint32_t meets)
        : max(_mm_setr_ps(b.max.x, b.max.y, b.max.z, INFINITY)),
          min(_mm_setr_ps(-INFINITY, b.min.x, b.min.y, b.min.z)),
          floor(floor),
          meets(meets),
          index(q) {}
};

// Writes the pair of the asker and f to `out` and says whether it counts: the key
// test, the layer test and the boxes', decided without branches (whether a
// candidate touches is as good as random).
inline bool Offer(const Asker& a, const auto& f, uint64_t* out) {
    static_assert(sizeof(Aabb) == 6 * sizeof(float));
    const __m128 low = _mm_loadu_ps(&f.box.min.x);   // min.x, min.y, min.z, max.x
    const __m128 high = _mm_loadu_ps(&f.box.min.z);  // min.z, max.x, max.y, max.z
    const __m128 touch = _mm_and_ps(_mm_cmple_ps(low, a.max), _mm_cmple_ps(a.min, high));
    const uint64_t k = (f.key & ~kNotPrimary) - 1;
    *out = k < a.index ? k << 32 | a.index : a.index << 32 | k;
    return (_mm_movemask_ps(touch) == 0xF) & (f.key > a.floor) & ((f.layerBit & a.meets) != 0);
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

std::span<const uint64_t> PairFinder::Find(const PairFinderInput& in) {
    const uint32_t n = static_cast<uint32_t>(in.boxes.size());
    const uint32_t* bits = in.layerBits.data();

    // The primaries that meet anything, and every layer that one of them meets:
    // only entries on those layers can be in a pair.
    // Both lists are kept without a branch: each entry is written, and counted when
    // it belongs.
    primaries_.resize(n);
    size_t primaries = 0;
    uint32_t wanted = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // Bit 31 stands in for no layer, whose entry meets nothing.
        const uint32_t meets =
            in.meetsByLayer[std::countr_zero(bits[i] | 0x80000000u)] & -uint32_t{bits[i] != 0};
        const uint32_t own = in.primary[i] ? meets : 0;
        primaries_[primaries] = i;
        primaries += own != 0;
        wanted |= own;
    }
    primaries_.resize(primaries);
    if (primaries == 0) return {};
    candidates_.resize(n);
    size_t candidates = 0;
    for (uint32_t i = 0; i < n; ++i) {
        candidates_[candidates] = i;
        candidates += (bits[i] & wanted) != 0;
    }
    candidates_.resize(candidates);

    // Every pair holds a primary and a candidate, so either side may query the
    // other; a query costs more than filing, so the smaller side asks. An entry on
    // both sides finds its pairs with the primaries above it. The layer test reads
    // the querying entry's row: the table is symmetric.
    const bool filePrimaries = primaries_.size() >= candidates_.size();
    File(in, filePrimaries ? primaries_ : candidates_);
    const size_t found = QueryEach(in, filePrimaries ? candidates_ : primaries_);
    return {found_.data(), found};
}

void PairFinder::File(const PairFinderInput& in, const std::vector<uint32_t>& entries) {
    nx_ = ny_ = 0;
    filed_.clear();
    wide_.clear();
    auto filed = [&](uint32_t i) {
        return Filed{in.boxes[i], (i + 1) | (in.primary[i] ? 0 : kNotPrimary), in.layerBits[i]};
    };

    // Boxes that are not finite, which no width describes, and those far wider
    // than a typical one go to the list that every query tests. Typical is the
    // widths' geometric mean, down to a power of two: one entry far wider than the
    // rest moves it little.
    // The same pass gathers what the next needs, for when no entry is wide.
    int64_t exponents = 0;
    uint32_t finite = 0;
    // The filed entries' low corners and their widest widths.
    struct Extent {
        float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        float widestX = 0, widestY = 0;
        void Add(const Aabb& b, float wx, float wy) {
            minX = std::min(minX, b.min.x);
            minY = std::min(minY, b.min.y);
            maxX = std::max(maxX, b.min.x);
            maxY = std::max(maxY, b.min.y);
            widestX = std::max(widestX, wx);
            widestY = std::max(widestY, wy);
        }
    } extent;
    // Stays 0 while every width is finite (and no two add up past the floats),
    // NaN after: then the widths are looked at again one by one.
    float nonFinite = 0;
    for (uint32_t i : entries) {
        const Aabb& b = in.boxes[i];
        const float wx = b.max.x - b.min.x, wy = b.max.y - b.min.y;
        const float w = std::max(wx, wy);
        const bool counted = (w > 0) & Finite(w);
        exponents += counted ? Exponent(w) : 0;
        finite += counted;
        nonFinite += (wx + wy) * 0;
        extent.Add(b, wx, wy);
    }
    float wideLimit = 0;
    if (finite != 0) {
        const int mean = static_cast<int>(exponents / finite);  // a float's exponent bits
        wideLimit = kWideFactor * std::bit_cast<float>(static_cast<uint32_t>(mean) << 23);
    }
    // The ordinary entries' low corners span the grid; the widest of them sets the
    // cell size and how far a query reaches to the left and below.
    const bool noneWide =
        (nonFinite == 0) & (extent.widestX <= wideLimit) & (extent.widestY <= wideLimit);
    const std::vector<uint32_t>& ordinaries = noneWide ? entries : ordinary_;
    if (!noneWide) {
        ordinary_.clear();
        extent = {};
        for (uint32_t i : entries) {
            const Aabb& b = in.boxes[i];
            const float wx = b.max.x - b.min.x, wy = b.max.y - b.min.y;
            if (!((wx <= wideLimit) & (wy <= wideLimit))) {  // NaN and infinity included
                wide_.push_back(filed(i));
                continue;
            }
            ordinary_.push_back(i);
            extent.Add(b, wx, wy);
        }
    }
    const auto [minX, minY, maxX, maxY, widestX, widestY] = extent;
    const size_t ordinary = ordinaries.size();
    if (ordinary == 0) return;
    const float w = maxX - minX, h = maxY - minY;
    if (!std::isfinite(w) || !std::isfinite(h)) {
        // Corners too far apart to measure in floats: every query tests them all.
        for (uint32_t i : ordinaries) wide_.push_back(filed(i));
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
        const Aabb& b = in.boxes[ordinaries[k]];
        const int ix = static_cast<int>((b.min.x - x0_) * invX_);
        const int iy = static_cast<int>((b.min.y - y0_) * invY_);
        const uint32_t c = static_cast<uint32_t>(iy * nx_ + ix);
        cellOf_[k] = c;
        ++cellStart_[c + 2];
    }
    for (size_t c = 2; c < cells + 2; ++c) cellStart_[c] += cellStart_[c - 1];
    filed_.resize(ordinary);
    for (size_t k = 0; k < ordinary; ++k)
        filed_[cellStart_[cellOf_[k] + 1]++] = filed(ordinaries[k]);
    // Now cell c runs from cellStart_[c] to cellStart_[c + 1].
}

size_t PairFinder::QueryEach(const PairFinderInput& in, const std::vector<uint32_t>& queriers) {
    // Locals, not members: writing a pair writes memory, which would make the
    // compiler read every member again for each candidate.
    const Filed* filed = filed_.data();
    const size_t filedCount = filed_.size();
    const uint32_t* start = cellStart_.data();
    const int nx = nx_, ny = ny_;
    const size_t rowLength = static_cast<size_t>(nx);
    const float x0 = x0_, y0 = y0_, invX = invX_, invY = invY_;
    const float reachX = reachX_, reachY = reachY_;
    // Every candidate's pair is written and kept when it counts: a query meets each
    // entry once at most, so room for them all is enough.
    const size_t room = filedCount + wide_.size();
    size_t found = 0;
    for (uint32_t q : queriers) {
        if (found_.size() < found + room) found_.resize(std::max(2 * found_.size(), found + room));
        uint64_t* out = found_.data();
        const Aabb& box = in.boxes[q];
        const Asker a(q, box, in.primary[q] ? q + 1 : 0,
                      in.meetsByLayer[std::countr_zero(in.layerBits[q])]);
        if (!FiniteWidths(box)) {
            for (size_t m = 0; m < filedCount; ++m) found += Offer(a, filed[m], out + found);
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
                        found += Offer(a, filed[m], out + found);
                }
        }
        for (const Filed& f : wide_) found += Offer(a, f, out + found);
    }
    return found;
}

}  // namespace engine::detail
