#pragma once
// The check of a sheet's wave lists as the workbook loads, once the monster table is
// in: every group parses (monster entries "名称Lv等级" joined by "-", a whole count,
// decimal gaps) and names only monsters of sheet "怪物". The error is at the wave's
// cell: wave w of the list lies in row firstRow + w of the list's column.
#include <string>
#include <vector>

#include "battle/enemy_manager.h"
#include "battle/wave_group.h"
#include "core/sheet_reader.h"

namespace game {

inline void RequireWaveGroups(SheetReader& s, const std::vector<std::vector<std::string>>& waves,
                              size_t firstRow, size_t column) {
    const EnemyManager* monsters = EnemyManager::Instance();
    WaveGroupView group;  // its entry list used again for every group
    std::string why;
    for (size_t w = 0; w < waves.size() && s.ok(); ++w)
        for (const std::string& text : waves[w]) {
            if (!ReadWaveGroup(text, group, &why)) {
                s.Fail(firstRow + w, column, "group \"" + text + "\": " + why);
                return;
            }
            for (const WaveGroupView::Entry& entry : group.entries)
                if (monsters->GetEnemyIndex(entry.name) < 0) {
                    s.Fail(firstRow + w, column,
                           "group \"" + text + "\" names \"" + std::string(entry.name) +
                               "\", which sheet \"怪物\" lacks");
                    return;
                }
        }
}

}  // namespace game
