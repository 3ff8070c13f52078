#pragma once
// The checks of sheet "怪物"'s traits as the workbook loads: row 10 names only "无" or
// the monster traits, row 11 holds one group per name with the numbers each trait
// reads, and the split names a row of the sheet whose chain of splits never comes
// back to the monster itself (its wave could never end); the split's and the
// combo's counts stay within kMaxMonsterTraitCount. Errors are at the monster's cell.
#include <string>
#include <vector>

#include "battle/enemy_tables.h"
#include "battle/enemy_trait_names.h"
#include "core/counter.h"
#include "core/sheet_reader.h"

namespace game {

namespace detail {

// The group of the monster's first split (the one that acts), or null.
inline const std::vector<float>* SplitOf(const EnemyTable& t, size_t monster) {
    const std::vector<std::string>& names = t.enemySpList[monster];
    for (size_t j = 0; j < names.size(); ++j)
        if (names[j] == kSplitTrait) return &t.enemySpParamList[monster][j];
    return nullptr;
}

// The row (from 1) whose children the monster leaves, or 0 when it leaves none (no
// split, or a count below 1). Run on checked groups only.
inline int32_t ChildRowOf(const EnemyTable& t, size_t monster) {
    const std::vector<float>* split = SplitOf(t, monster);
    if (!split || ClampedCount<int32_t>((*split)[0]) < 1) return 0;
    return ClampedCount<int32_t>((*split)[1]);
}

}  // namespace detail

inline void RequireMonsterTraits(SheetReader& s, const EnemyTable& t) {
    const size_t count = t.enemyNameList.size();
    if (!s.ok() || t.enemySpList.size() != count || t.enemySpParamList.size() != count) return;
    for (size_t i = 0; i < count; ++i) {
        const size_t column = i + 1;
        const std::vector<std::string>& names = t.enemySpList[i];
        const std::vector<std::vector<float>>& groups = t.enemySpParamList[i];
        for (const std::string& name : names)
            if (name != kNoMonsterTrait && !FindMonsterTrait(name))
                return s.Fail(
                    10, column,
                    "trait \"" + name + "\" is neither \"无\" nor a trait of sheet \"怪物特性\"");
        if (groups.size() != names.size())
            return s.Fail(11, column,
                          "holds " + std::to_string(groups.size()) + " number groups for the " +
                              std::to_string(names.size()) + " names of row 10");
        for (size_t j = 0; j < names.size(); ++j)
            if (const MonsterTraitRule* rule = FindMonsterTrait(names[j]);
                rule && groups[j].size() < rule->params)
                return s.Fail(11, column,
                              "trait \"" + names[j] + "\" reads " + std::to_string(rule->params) +
                                  " numbers, its group holds " + std::to_string(groups[j].size()));
        // A count the fight acts on one by one (children made at once, extra blows
        // queued at once) is bounded, so that no row can stall the fight.
        for (size_t j = 0; j < names.size(); ++j) {
            const size_t at = names[j] == kSplitTrait   ? 0
                              : names[j] == kComboTrait ? 1
                                                        : groups[j].size();
            if (at < groups[j].size() &&
                ClampedCount<int32_t>(groups[j][at]) > kMaxMonsterTraitCount)
                return s.Fail(11, column,
                              "trait \"" + names[j] + "\" counts " +
                                  std::to_string(ClampedCount<int32_t>(groups[j][at])) +
                                  ", more than " + std::to_string(kMaxMonsterTraitCount));
        }
        if (const std::vector<float>* split = detail::SplitOf(t, i)) {
            const int32_t row = ClampedCount<int32_t>((*split)[1]);
            if (row < 1 || static_cast<size_t>(row) > count)
                return s.Fail(11, column,
                              "\"死亡分裂\" names row " + std::to_string(row) +
                                  ", outside 1 to the " + std::to_string(count) + " monsters");
        }
    }
    // Each monster's children form one chain (a monster has one split); following it
    // from a monster for count steps either ends or comes back.
    for (size_t i = 0; i < count; ++i) {
        size_t at = i;
        for (size_t step = 0; step < count; ++step) {
            const int32_t row = detail::ChildRowOf(t, at);
            if (row == 0) break;
            at = static_cast<size_t>(row - 1);
            if (at == i)
                return s.Fail(11, i + 1,
                              "\"死亡分裂\" leads back to this monster through its children's "
                              "splits: its wave could never end");
        }
    }
}

}  // namespace game
