#pragma once
// The workbook's lists of the battle board's slots, numbered 1 to 35 row by row: a
// mode's starting bag covers at least the bag template's nine cells, each slot once;
// the daily challenge's closed slots only need to lie on the board.
#include "core/sheet_reader.h"

namespace game::boardslots {

inline constexpr SheetReader::ListRule kStartingBag{1, 35, 9, true};
inline constexpr SheetReader::ListRule kClosedSlots{1, 35, 0, false};

}  // namespace game::boardslots
