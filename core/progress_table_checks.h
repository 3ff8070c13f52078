#pragma once
// Checks of the chapter, battle-level and settlement cells as the workbook loads: the
// values that divide, key the box claims or count the day's uses must make sense.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/sheet_reader.h"

namespace game {

// A chapter's three box waves key its claims: three distinct waves from 1 to W.
inline void RequireBoxWaves(SheetReader& s, const std::vector<int32_t>& waves, int32_t waveCount,
                            size_t row, size_t column) {
    if (!s.ok()) return;
    std::vector<int32_t> sorted = waves;
    std::sort(sorted.begin(), sorted.end());
    const bool distinct = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    const bool inRange = std::all_of(sorted.begin(), sorted.end(),
                                     [waveCount](int32_t w) { return w >= 1 && w <= waveCount; });
    if (waves.size() != 3 || !distinct || !inRange)
        s.Fail(row, column,
               "needs three distinct box waves from 1 to " + std::to_string(waveCount));
}

// A settlement reward row: first chapter, chapter step (0 or more), base, increment.
inline void RequireRewardRow(SheetReader& s, const std::vector<int32_t>& row, size_t at) {
    if (!s.ok()) return;
    if (row.size() != 4)
        s.Fail(at, 1, "needs four whole numbers: first chapter, step, base, increment");
    else if (row[1] < 0)
        s.Fail(at, 1, "needs a chapter step of 0 or more");
}

// Each value of a record row lies above 0 (strictly) or at 0 or above.
inline void RequireEach(SheetReader& s, const std::vector<float>& values, size_t row,
                        bool strictlyPositive, const char* why) {
    for (size_t i = 0; i < values.size() && s.ok(); ++i)
        if (strictlyPositive ? !(values[i] > 0) : !(values[i] >= 0)) s.Fail(row, i + 1, why);
}

}  // namespace game
