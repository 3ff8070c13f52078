#pragma once
// Checks of the battle shop's weight cells as the workbook loads: the goods-type
// weights are three numbers of 0 or more (equipment pieces, money bags, bag pieces), and a merge
// level's weight is three numbers (base, waves per step, added per step) whose step
// is longer than 0 waves.
#include <algorithm>
#include <vector>

#include "core/sheet_reader.h"

namespace game {

inline void RequireTypeWeights(SheetReader& s, const std::vector<float>& weights, size_t row,
                               size_t column) {
    if (!s.ok()) return;
    if (weights.size() != 3)
        s.Fail(row, column, "needs three weights");
    else if (!std::all_of(weights.begin(), weights.end(), [](float w) { return w >= 0; }))
        s.Fail(row, column, "needs weights of 0 or more");
}

inline void RequireLevelWeights(SheetReader& s, const std::vector<float>& weights, size_t row,
                                size_t column) {
    if (!s.ok()) return;
    if (weights.size() != 3)
        s.Fail(row, column, "needs three numbers: base, waves per step, step");
    else if (!(weights[1] > 0))
        s.Fail(row, column, "needs more than 0 waves per step");
}

}  // namespace game
