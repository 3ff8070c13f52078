#pragma once
// The trigger pass's broad phase: the pairs of entries whose boxes touch, where one
// is primary (a trigger) and its layer meets the other's. Built afresh by each pass
// from the cache's boxes: one side (the triggers, or the entries they may meet,
// whichever are more) is filed in a grid of its own, every entry once, in the cell
// holding its box's low corner, so that no candidate repeats; the other side
// queries it.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/shapes.h"

namespace engine::detail {

struct PairFinderInput {
    std::span<const Aabb> boxes;  // fewer than 2^31
    // Per entry, the bit of its layer, or 0 for an entry that meets nothing.
    std::span<const uint32_t> layerBits;
    std::span<const uint8_t> primary;  // per entry
    // Per layer, the layers it meets (bit b: layer b). Layer a meets b when b
    // meets a.
    std::span<const uint32_t, 32> meetsByLayer;
};

class PairFinder {
  public:
    // Every pair (i << 32 | j, i < j) of entries whose boxes touch, where i or j is
    // primary and a primary's layer meets the other's, once, in no particular
    // order; valid until the next call. Allocation-free once warm.
    std::span<const uint64_t> Find(const PairFinderInput& in);

  private:
    // A filed entry as the candidate test reads it.
    struct Filed {
        Aabb box;
        // Index + 1, with the top bit set for an entry that is not primary. A query
        // by entry q keeps the candidates whose key is above q + 1 when q is
        // primary (leaving out itself and the primaries below it, which find the
        // pair themselves), and every candidate when it is not (no other entry
        // finds the pair).
        uint32_t key;
        uint32_t layerBit;
    };
    void File(const PairFinderInput& in, const std::vector<uint32_t>& entries);
    // Returns the count of pairs found, at the start of found_.
    size_t QueryEach(const PairFinderInput& in, const std::vector<uint32_t>& queriers);

    int nx_ = 0, ny_ = 0;  // 0: no grid (nothing ordinary filed)
    float x0_ = 0, y0_ = 0, invX_ = 1, invY_ = 1;
    float reachX_ = 0, reachY_ = 0;     // the filed entries' widest, padded for rounding
    std::vector<uint32_t> primaries_;   // that meet anything
    std::vector<uint32_t> candidates_;  // on a layer some primary meets
    std::vector<uint32_t> ordinary_;    // scratch: filed in the grid
    std::vector<uint32_t> cellOf_;      // per ordinary entry
    std::vector<uint32_t> cellStart_;   // per cell and one more, into filed_
    std::vector<Filed> filed_;          // the ordinary entries by cell
    std::vector<Filed> wide_;           // the rest, tested by every query
    std::vector<uint64_t> found_;       // the pairs, with room to spare
};

}  // namespace engine::detail
