/*
 * Validates the national match table after its cells are read and reports a problem through the
 * sheet reader at the row and column concerned. Both checks return at once if the reader has
 * already failed, since the lists may then be incomplete. They change nothing in the table, and
 * the caller supplies the numbers of pieces, prizes and slots required.
 */
#pragma once
// Checks of sheet "全国大赛" as the workbook loads: a day needs a map and six pieces
// to draw, and the buff wheel three prizes of positive weight and six slots of
// distinct candidates whose values match their types and shown position.
#include <set>
#include <string>
#include <vector>

#include "core/sheet_reader.h"
#include "online/nation_buff_texts.h"
#include "online/nation_match_tables.h"

namespace game {

inline void RequireNationDay(SheetReader& s, const NationMatchTable& t,
                             const std::vector<std::string>& catalogue, size_t pieces) {
    if (!s.ok()) return;
    if (t.nationMapBattleIndex.empty()) return s.Fail(0, 1, "needs at least one map");
    size_t drawable = 0;
    // Each comparison adds 1 or 0, so seven names including one "钱袋" give six drawable pieces.
    for (const std::string& name : catalogue) drawable += name != "钱袋";
    if (drawable < pieces)
        s.Fail(0, 1,
               "needs " + std::to_string(pieces) + " pieces besides \"钱袋\" in sheet \"装备\"");
}

// The lists are indexed together without a size check, so they must hold one entry per buff name.
inline void RequireNationBuffs(SheetReader& s, const NationMatchTable& t, size_t prizes,
                               size_t slots) {
    if (!s.ok()) return;
    std::set<std::string> texts;
    size_t positive = 0;
    for (size_t b = 0; b < t.buffNameList.size() && s.ok(); ++b) {
        const size_t column = b + 1;
        const auto& weights = t.buffWeightList[b];
        const auto& tiers = t.buffParamList[b];
        const auto& types = t.buffParamTypeList[b];
        // Equal sizes are settled first because the loop below uses k for both weights and tiers.
        if (weights.size() != tiers.size()) return s.Fail(73, column, "needs one weight per tier");
        for (size_t k = 0; k < tiers.size(); ++k) {
            // The negated form also refuses a NaN, which `weights[k] < 0` would let through.
            if (!(weights[k] >= 0)) return s.Fail(73, column, "needs weights of 0 or more");
            if (tiers[k].size() != types.size())
                return s.Fail(75, column, "needs one type per value of each tier");
            // The position counts from 1: a tier of two values accepts 1 or 2.
            const int32_t shown = t.turnShowParamIndexList[b];
            if (shown < 1 || static_cast<size_t>(shown) > tiers[k].size())
                return s.Fail(76, column, "needs a shown position inside each tier");
            // One set spans the tiers of all buffs, so a text may not recur even under another
            // buff.
            const std::string text =
                nationbuff::CandidateText({t.buffNameList[b], tiers[k], types});
            if (!texts.insert(text).second)
                return s.Fail(74, column, "repeats the wheel candidate \"" + text + "\"");
            // Counts tiers, not buffs: one buff with weights 1, 0, 2 adds two positive candidates
            // and three texts.
            positive += weights[k] > 0;
        }
    }
    if (!s.ok()) return;
    if (positive < prizes)
        s.Fail(69, 1, "needs " + std::to_string(prizes) + " wheel candidates of positive weight");
    else if (texts.size() < slots)
        s.Fail(69, 1, "needs " + std::to_string(slots) + " wheel candidates in all");
}

}  // namespace game
