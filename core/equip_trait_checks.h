#pragma once
// The check of sheet "装备"'s trait numbers as the workbook loads: every group of rows
// 32 (base traits), 36 (trait slots) and 44 (second forms) holds at least the numbers
// its trait's effect reads, so no effect reads past its numbers in battle. The error
// is at the piece's cell and names the trait.
#include <string>
#include <utility>

#include "bag/equip_trait_table.h"
#include "core/sheet_reader.h"
#include "progression/equip_tables.h"

namespace game {

inline void RequireEquipTraitNumbers(SheetReader& s, const EquipTable& pieces) {
    using E = EquipTable;
    using Names = std::vector<std::vector<std::string>> E::*;
    using Groups = std::vector<std::vector<std::vector<float>>> E::*;
    const std::pair<Names, Groups> rows[] = {{&E::baseSpecificList, &E::baseSpecificParamList},
                                             {&E::specificList, &E::specificParamList},
                                             {&E::doubleEquipNameList, &E::doubleEquipParamList}};
    const size_t groupRows[] = {32, 36, 44};
    for (size_t r = 0; r < std::size(rows); ++r) {
        const auto& [namesOf, groupsOf] = rows[r];
        const auto& names = pieces.*namesOf;
        const auto& groups = pieces.*groupsOf;
        for (size_t p = 0; p < names.size() && p < groups.size() && s.ok(); ++p)
            for (size_t k = 0; k < names[p].size() && k < groups[p].size(); ++k) {
                const EquipTraitRule* rule = FindEquipTrait(names[p][k]);
                if (!rule || groups[p][k].size() >= rule->params) continue;
                s.Fail(groupRows[r], p + 1,
                       "trait \"" + names[p][k] + "\" reads " + std::to_string(rule->params) +
                           " numbers, its group holds " + std::to_string(groups[p][k].size()));
                return;
            }
    }
}

}  // namespace game
