// Every equipment trait of the shipped workbook has a row, and every row passes: the
// rows of both files in one table, and a workbook trait without a row, or a row the
// workbook lacks, fails the coverage check.
#include <map>
#include <set>

#include "bag/equip_trait_table.h"
#include "trait_rows.h"

namespace traittable {
namespace {

const std::vector<TraitRow>& AllRows() {
    static const std::vector<TraitRow> rows = [] {
        std::vector<TraitRow> all = CellTraitRows();
        for (TraitRow& row : ActiveTraitRows()) all.push_back(std::move(row));
        return all;
    }();
    return rows;
}

struct TraitTable : TraitFight, ::testing::WithParamInterface<size_t> {};

TEST_F(TraitFight, EveryWorkbookTraitHasOneRowAndEveryRowAWorkbookTrait) {
    const std::vector<std::string>& workbook = game::SpecificManager::Instance()->equipSpNameList;
    ASSERT_EQ(workbook.size(), 175u);
    std::map<std::string, int> rows;
    for (const TraitRow& row : AllRows()) ++rows[row.trait];
    for (const std::string& trait : workbook) {
        EXPECT_EQ(rows[trait], 1) << trait << ": a workbook trait needs exactly one row";
        EXPECT_NE(game::FindEquipTrait(trait), nullptr) << trait << ": not in the trait table";
    }
    const std::set<std::string> known(workbook.begin(), workbook.end());
    for (const auto& [trait, count] : rows)
        EXPECT_TRUE(known.count(trait)) << trait << ": a row of a trait the workbook lacks";
}

TEST_P(TraitTable, TheTraitDoesWhatItsRowSays) {
    const TraitRow& row = AllRows()[GetParam()];
    SCOPED_TRACE(row.trait);
    ASSERT_TRUE(row.expect) << row.trait << ": a row needs an expectation";
    Seen seen;
    seen.p = Numbers(row.trait);
    seen.with = Run(row, true);
    if (row.compare) {
        TearDown();
        SetUp();
        seen.without = Run(row, false);
    }
    row.expect(seen);
}

INSTANTIATE_TEST_SUITE_P(Rows, TraitTable, ::testing::Range<size_t>(0, AllRows().size()));

}  // namespace
}  // namespace traittable
