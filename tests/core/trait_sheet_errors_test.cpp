// The trait sheets' cells that the battle's records and lookups cannot take are load
// errors at their cell, over a small workbook of one piece, three equipment traits
// and two common traits.
#include <gtest/gtest.h>

#include <functional>

#include "bag/specific_manager.h"
#include "tests/core/game_data_fixture.h"

using namespace game;
using gamedatatest::Book;

namespace {

// SmallBook builds a workbook that loads, a test changes single cells of it, and Load runs the
// real loaders over the result. Since the unchanged book passes, a failure comes from the changed
// cells.
struct TraitSheetErrors : gamedatatest::GameDataTest {
    // The piece 圆盾 with base trait 盾牌生命, slot 0 盾牌近战减伤 and slot 1 empty.
    static Book SmallBook() {
        Book b;
        // Row comes before column, both counted from 0. A record is a column from 1 on with its
        // fields running down the rows, and on the trait sheets the cell at row 0, column 1 holds
        // how many records there are.
        auto set = [&b](const char* sheet, size_t row, size_t column, const char* text) {
            b.Set(sheet, row, column, text);
        };
        set("装备", 0, 1, "1");
        // Two collection levels, five merge stages, slots 0 to 4 (1 to 4 empty).
        const char* piece[46] = {nullptr,
                                 "圆盾",
                                 "盾",
                                 "1",
                                 "1",
                                 "防具",
                                 "最近目标",
                                 "0_0",
                                 "1",
                                 "0",
                                 "1.5",
                                 "1",
                                 "10_11",
                                 "5_6",
                                 "0_0",
                                 "0_0",
                                 "0_0",
                                 "0_0",
                                 "0",
                                 "1",
                                 "0",
                                 "0",
                                 "1_2_3_4_5",
                                 "1_1_1_1_1",
                                 "1_2_3_4_5",
                                 "1_2_3_4_5",
                                 "1_1_1_1_1",
                                 "1_1_1_1_1",
                                 "1_1_1_1_1",
                                 "1_1_1_1_1",
                                 "1_1_1_1_1",
                                 "盾牌生命",
                                 "0.2",
                                 "盾牌近战减伤+无+无+无+无",
                                 "0+0+0+0+0",
                                 "0+0+0+0+0",
                                 "0.3_0.5+0+0+0+0",
                                 "1+1",
                                 "0",
                                 "0",
                                 "1",
                                 "10",
                                 "光之盾+无",
                                 "0+0",
                                 "0.15_2+0",
                                 "0_0_0_0"};
        // The index in the array is the row number, so piece[37] is the rate list "1+1" in row 37.
        // Entry 0 is a null placeholder, skipped here because row 0 holds the count set above.
        for (size_t row = 1; row <= 45; ++row) set("装备", row, 1, piece[row]);
        set("装备升级", 0, 1, "1");
        for (size_t c = 1; c <= 2; ++c) {
            set("装备升级", 2, c, "100_150_200");
            set("装备升级", 3, c, "5_4_3");
            set("装备升级", 4, c, "1");
        }
        set("公式与参数", 2, 23, "1_1_2_3_5_5_5_7_7");

        set("装备特性", 0, 1, "3");
        // Each entry gives rows 2 to 4 of one column, starting with the trait's name. The piece
        // refers to these names in its rows 31, 33 and 42, so a renamed trait has to be changed
        // there too.
        const char* equipTraits[][3] = {{"盾牌生命", "生命[1]", "2"},
                                        {"盾牌近战减伤", "减伤[1]", "2_2"},
                                        {"光之盾", "反伤[1]", "2_1"}};
        for (size_t i = 0; i < 3; ++i) {
            set("装备特性", 2, i + 1, equipTraits[i][0]);
            set("装备特性", 3, i + 1, equipTraits[i][1]);
            set("装备特性", 4, i + 1, equipTraits[i][2]);
            set("装备特性", 5, i + 1, "10");
        }
        set("通用特性", 0, 1, "2");
        // The nine texts fill rows 2 to 10. Row 4 lists the rates a trait comes in, and rows 5, 6
        // and 10 need one entry for each of them: 聪慧 has rates "1_3", so "0.1_0.3", "8_8" and
        // "0_2" hold two entries each.
        const char* common[][9] = {
            {"锋利", "攻击[1]", "1_2_3", "0.08_0.15_0.25", "10_10_10", "1", "2", "0", "0_0_0"},
            {"聪慧", "经验[1]", "1_3", "0.1_0.3", "8_8", "2", "2", "0.6", "0_2"}};
        for (size_t i = 0; i < 2; ++i)
            for (size_t f = 0; f < 9; ++f) set("通用特性", f + 2, i + 1, common[i][f]);
        return b;
    }
    // Returns false with the reason in error, whether the bytes do not open as a workbook or a
    // loader rejects a cell.
    static bool Load(const Book& book, std::string& error) {
        auto opened = engine::Workbook::Open(book.Bytes());
        if (!opened) {
            error = opened.error();
            return false;
        }
        GameDataManager* loader = GameDataManager::Instance();
        loader->GameBook = std::make_shared<const engine::Workbook>(std::move(*opened));
        // The equipment is loaded first, and if that fails the trait loader does not run, so the
        // error read below is that of the first loader to fail.
        const bool loaded = loader->InitEquipData() && loader->InitSpecificData();
        error = loader->loadError();
        return loaded;
    }
};

}  // namespace

TEST_F(TraitSheetErrors, TheSmallWorkbookLoads) {
    std::string error;
    ASSERT_TRUE(Load(SmallBook(), error)) << error;
    const SpecificManager& traits = *SpecificManager::Instance();
    // This is the rate of slot 0, the first entry of "1+1" in row 37.
    EXPECT_EQ(traits.GetSpecificRate("盾牌近战减伤"), 1);
    // Rate 3 is the second entry of "1_3", so its parameter is the second of "0.1_0.3". Using the
    // rate itself as a position would run past the end of the list.
    EXPECT_EQ(traits.GetSpecificParam_common("聪慧", 3), (std::vector<float>{0.3f}));
}

TEST_F(TraitSheetErrors, ACellTheTraitRecordsCannotTakeStopsTheLoadAtIt) {
    struct Case {
        const char* sheet;
        size_t row, column;
        const char* text;
        const char* why;
        // Further edits for a case that one cell cannot express; left empty, it is skipped.
        std::function<void(Book&)> also = {};
    } cases[] = {
        {"装备特性", 2, 3, "光之__盾", "holds \"__\", which separates the fields of a saved trait"},
        {"装备特性", 3, 1, "生命__[1]",
         "holds \"__\", which separates the fields of a saved trait"},
        {"通用特性", 2, 2, "聪__慧", "holds \"__\", which separates the fields of a saved trait"},
        {"通用特性", 3, 1, "攻击[1]__",
         "holds \"__\", which separates the fields of a saved trait"},
        {"通用特性", 4, 2, "1_4", "lists rate 4, which is not 1, 2 or 3"},
        {"通用特性", 4, 1, "0_2_3", "lists rate 0, which is not 1, 2 or 3"},
        {"通用特性", 5, 1, "0.08_0.15", "lists 2 entries for 3 rates"},
        {"通用特性", 6, 2, "8", "lists 1 entries for 2 rates"},
        {"通用特性", 10, 2, "0_2_4", "lists 3 entries for 2 rates"},
        {"通用特性", 2, 2, "盾牌生命", "also names a column of \"装备特性\""},
        {"装备", 37, 1, "4+1", "slot 0 (\"盾牌近战减伤\") has rate 4, which is not 1, 2 or 3"},
        // A second slot that names a trait, with a rate list that stops before it.
        {"装备", 37, 1, "1", "slot 1 (\"盾牌远程减伤\") has no rate",
         [](Book& b) {
             // Slot 1 now names a trait and has its values in row 36, while the rate list "1" ends
             // at slot 0. The missing rate is then the only thing wrong with the book.
             b.Set("装备", 33, 1, "盾牌近战减伤+盾牌远程减伤+无+无+无");
             b.Set("装备", 36, 1, "0.3_0.5+0.25_0.4+0+0+0");
             // The case renames the third trait from 光之盾 to 盾牌远程减伤, so the piece must stop naming
             // 光之盾 here, or it would refer to a trait the sheet no longer has.
             b.Set("装备", 42, 1, "无+无");
             b.Set("装备特性", 2, 3, "盾牌远程减伤");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sheet) + " " + c.text);
        // The managers are singletons, so what one case loaded has to be cleared before the next,
        // and the scene is then created again.
        Clean();
        engine::SceneManager::CreateScene("MainScene");
        Book book = SmallBook();
        book.Set(c.sheet, c.row, c.column, c.text);
        if (c.also) c.also(book);
        std::string error;
        EXPECT_FALSE(Load(book, error));
        // The expected text gives the sheet, the row and column as passed to Set, the cell
        // reference, the cell's content and the reason, so an error reported at a neighbouring
        // cell does not match.
        const std::string where = "sheet \"" + std::string(c.sheet) + "\" row " +
                                  std::to_string(c.row) + " column " + std::to_string(c.column) +
                                  " (" + engine::CellReference(c.row, c.column) + ") \"" + c.text +
                                  "\": " + c.why;
        EXPECT_NE(error.find(where), std::string::npos) << error;
        // A rejected book must leave no trait names behind, even when most of its traits were
        // valid.
        EXPECT_TRUE(SpecificManager::Instance()->equipSpNameList.empty());
    }
}

// A slot left empty needs no rate.
TEST_F(TraitSheetErrors, AnEmptySlotMayCarryAnyRate) {
    Book book = SmallBook();
    // Slot 0 keeps its valid rate of 1. Slot 1 holds 无, so the 0 beside it is accepted although it
    // is not one of the rates 1, 2 or 3.
    book.Set("装备", 37, 1, "1+0");
    std::string error;
    EXPECT_TRUE(Load(book, error)) << error;
}
