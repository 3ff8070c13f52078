// The configuration loaders: the transposed record layout, the two load-order
// dependencies, a start-up stopped by a malformed cell, and repeated names and keys.
#include <gtest/gtest.h>

#include <functional>

#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "core/save_local_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"
#include "menu/head_manager.h"
#include "online/invite_manager.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"
#include "tests/core/game_data_fixture.h"

using namespace game;
using gamedatatest::Book;

namespace {

// Drives the configuration loader with workbooks built in memory and checks what the manager
// singletons hold afterwards, or which cell the error log names. There are two ways in: OpenOnly
// parses a book straight into GameBook so that one loader step can run alone, while LoadWithCell
// runs the whole Init on a copy of a book with one cell changed. ExpectLoadFailsAt builds on
// LoadWithCell and then reads the log. Managers, settings and log are shared by the whole process,
// so Clean has to run before each load that must not see the last one's results.
struct GameDataLoaders : gamedatatest::GameDataTest {
    static GameDataManager* Loader() { return GameDataManager::Instance(); }
    // This returns void because ASSERT_TRUE can only leave a void function. A failed assertion
    // ends this helper alone, and the calling test runs on to its next statement.
    static void OpenOnly(const Book& book) {
        auto opened = engine::Workbook::Open(book.Bytes());
        ASSERT_TRUE(opened) << opened.error();
        // The parsed workbook is moved out of the result and shared as const. Setting GameBook
        // directly bypasses Config and Init, so a book may hold just the sheets that the one
        // tested step reads.
        Loader()->GameBook = std::make_shared<const engine::Workbook>(std::move(*opened));
    }
    // Counts the Error lines since the log was last cleared; each comparison adds 0 or 1. Since
    // Clean clears the log, a count of 1 after LoadWithCell means this load reported one error and
    // did not go on to log others.
    static int ErrorLines() {
        int n = 0;
        for (const auto& line : engine::Log::Lines()) n += line.level == engine::LogLevel::Error;
        return n;
    }
    // A fresh start-up's load of the shipped workbook with one cell rewritten; true
    // when the load went through.
    bool LoadWithCell(const Book& shipped, const char* sheet, size_t row, size_t column,
                      const char* text) {
        // SetUp cleans once per test, but the table tests load many times inside one test. Without
        // this, tables filled by the previous case would still be there, and LoadErrorLine, which
        // returns the first matching line, would report the previous case's error.
        Clean();
        // Clean shut the engine down, so the scene made in SetUp has to be made again before Init,
        // in the same order as SetUp does it.
        engine::SceneManager::CreateScene("MainScene");
        // The change goes into a copy, so the shipped book the caller read once from disk can
        // serve all its cases and no rewritten cell leaks into the next one.
        Book book = shipped;
        book.Set(sheet, row, column, text);
        UseGameWorkbook(book);
        return Loader()->Init();
    }
    // A cell rewritten, and why its load must fail there.
    struct BadCell {
        // The row and column count from 0, as in Book::Set. The spreadsheet reference in the log
        // counts rows from 1 and letters its columns, so row 4 column 2 appears as C5.
        const char* sheet;
        size_t row, column;
        // The complete new content of the cell, not a part of it: a list cell has to be written
        // out with all its entries, and the ones that are not under test must stay valid or
        // another rule may stop the load first.
        const char* text;
        // The start of the reason, matched directly after the quoted cell text. It may stop early,
        // but it cannot begin in the middle of the loader's message.
        const char* why;
    };
    // The load fails, its error naming the cell, its text, then why.
    void ExpectLoadFailsAt(const Book& shipped, const BadCell& c) {
        // The cases run in a loop through this one function, so a failure's line number alone
        // would not tell them apart; the trace adds the sheet and the cell text.
        SCOPED_TRACE(std::string(c.sheet) + " " + c.text);
        EXPECT_FALSE(LoadWithCell(shipped, c.sheet, c.row, c.column, c.text));
        // Builds the fixed part of the message. For sheet "货币", row 1, column 2 and text "金币" it
        // gives: sheet "货币" row 1 column 2 (C2) "金币": and the reason follows.
        const std::string where = "sheet \"" + std::string(c.sheet) + "\" row " +
                                  std::to_string(c.row) + " column " + std::to_string(c.column) +
                                  " (" + engine::CellReference(c.row, c.column) + ") \"" + c.text +
                                  "\": ";
        const std::string line = LoadErrorLine();
        // Position and reason are searched as one joined string, so the right reason reported at
        // another cell does not pass, nor does the right cell with another reason. On failure the
        // real line is printed; it is blank when nothing was logged.
        EXPECT_NE(line.find(where + c.why), std::string::npos) << line;
    }
};

// Every cell of "装备" tells its own row and record, so a field read from the wrong
// row, or a record put at the wrong index, shows as a wrong value.
TEST_F(GameDataLoaders, RecordIOfTheEquipmentSheetLandsAtIndexIOfEveryList) {
    constexpr size_t kRecords = 3;
    // The lists keep the shapes the loader checks: two collection levels, five merge
    // stages, five trait slots (three of them empty), four placing numbers.
    const std::vector<size_t> texts = {1, 2, 5, 6}, ints = {4, 38, 39},
                              floats = {8, 9, 10, 11, 18, 19, 20, 21, 41},
                              floatLists = {7, 12, 13, 14, 15, 16, 17},
                              stageLists = {22, 23, 24, 25, 26, 27, 28, 29, 30}, names = {31, 42},
                              groups = {32, 44}, plusInts = {43};
    auto r = [](size_t row) { return std::to_string(row); };
    Book book;
    // Cell (0, 1) tells the loader how many record columns to read. The records themselves run to
    // the right from column 1, one field per row.
    book.Set("装备", 0, 1, std::to_string(kRecords));
    for (size_t i = 0; i < kRecords; ++i) {
        // Record i stands in column i + 1, so record 0 is in column 1. A loader that was one
        // column off would show in each field checked below.
        const size_t c = i + 1;
        const std::string n = std::to_string(i);
        for (size_t row : texts) book.Set("装备", row, c, "r" + r(row) + "c" + n);
        // The value carries both its row and its record: row 38 of record 2 holds 3802. With three
        // records the last two digits never carry into the row part, so no two of these cells are
        // equal.
        for (size_t row : ints) book.Set("装备", row, c, std::to_string(row * 100 + i));
        // The same scheme with a half added, so that a field parsed as a whole number shows: row 8
        // of record 1 is "801.5" and would come back as 801.
        for (size_t row : floats) book.Set("装备", row, c, std::to_string(row * 100 + i) + ".5");
        // Two numbers, one for each of the two collection levels. Row 7 of record 1 is "7_1" and
        // must become {7, 1}.
        for (size_t row : floatLists) book.Set("装备", row, c, r(row) + "_" + n);
        // Above 0 at every stage: a fight cell's cooldown must be.
        for (size_t row : stageLists) book.Set("装备", row, c, r(row) + "_" + n + ".25_1_1_1");
        book.Set("装备", 45, c, "45_" + n + "_0_0");
        // Names are split at "+", so row 31 of record 2 is "a31c2+b2". The record number is in
        // both parts, which also catches a second part taken from a neighbouring column.
        for (size_t row : names) book.Set("装备", row, c, "a" + r(row) + "c" + n + "+b" + n);
        book.Set("装备", 33, c, "a33c" + n + "+b" + n + "+无+无+无");
        // Two separators nest here: "+" parts the groups and "_" the numbers inside one. Row 32 of
        // record 1, "32_1+1", becomes {{32, 1}, {1}}. Each group pairs with the name at the same
        // place in row 31 or 42.
        for (size_t row : groups) book.Set("装备", row, c, r(row) + "_" + n + "+1");
        // Five groups, as many as the five trait names of row 33. The empty slots still need a
        // group of their own, a plain 0, or the lengths would differ and the load would stop.
        book.Set("装备", 36, c, "36_" + n + "+1+0+0+0");
        for (size_t row : plusInts) book.Set("装备", row, c, r(row) + "+" + n);
        book.Set("装备", 37, c, "37+" + n + "+1+1+1");
        book.Set("装备", 3, c, std::to_string(i + 1));  // a quality, 1 to 3
        // One flag per trait slot. The second one alternates with the record, 0 for records 0 and
        // 2 and 1 for record 1, so a row read from the wrong neighbour shows there.
        book.Set("装备", 34, c, "1+" + std::to_string(i % 2) + "+0+0+0");
        book.Set("装备", 35, c, "0+" + n + "+0+0+0");
        book.Set("装备", 40, c, std::to_string(i % 2));
    }
    // This is the top level, not a count of columns. Levels start at 0, so a top level of 2 needs
    // the three columns 1 to 3, which is why the loop below includes 2.
    book.Set("装备升级", 0, 1, "2");
    for (size_t level = 0; level <= 2; ++level) {
        // Three numbers, one per quality. The first is the level and the second tells the two cost
        // rows apart: 1 in the gold row and 2 in the fragment row, so swapped rows would be
        // noticed.
        book.Set("装备升级", 2, level + 1, std::to_string(level) + "_1_7");
        book.Set("装备升级", 3, level + 1, std::to_string(level) + "_2_7");
        book.Set("装备升级", 4, level + 1, std::to_string(level));
    }
    // One entry for each of the five trait slots used in row 33. The equipment loader compares the
    // two lengths, so this cell is needed although it stands in another sheet.
    book.Set("公式与参数", 2, 23, "1_2_3_4_5");
    // The book has three sheets only, so the full Init could not get through. The equipment step
    // is run alone on it.
    OpenOnly(book);
    ASSERT_TRUE(Loader()->InitEquipData()) << Loader()->loadError();

    using E = EquipManager;
    // Each entry pairs a sheet row with a pointer to the member that must hold that row, so one
    // loop can check all fields of a type. A new row needs adding both to the writing lists above
    // and to the table here.
    const std::pair<size_t, std::vector<std::string> E::*> textFields[] = {
        {1, &E::nameList}, {2, &E::describeList}, {5, &E::typeList}, {6, &E::targetList}};
    const std::pair<size_t, std::vector<int32_t> E::*> intFields[] = {
        {4, &E::shapeList}, {38, &E::unlockParamList}, {39, &E::elementList}};
    const std::pair<size_t, std::vector<float> E::*> floatFields[] = {
        {8, &E::baseCdList},         {9, &E::baseCritList},         {10, &E::baseCritDmgList},
        {11, &E::baseDistanceList},  {18, &E::baseGoldList},        {19, &E::baseShootSpeedList},
        {20, &E::baseAtkRandomList}, {21, &E::baseFlyDistanceList}, {41, &E::weightList}};
    const std::pair<size_t, std::vector<std::vector<float>> E::*> floatListFields[] = {
        {7, &E::baseAtkList},
        {12, &E::baseHpList},
        {13, &E::baseShieldList},
        {14, &E::baseHpReviveConstList},
        {15, &E::baseShieldReviveConstList},
        {16, &E::baseHpRevivePercentList},
        {17, &E::baseShieldRevivePercentList}};
    const std::pair<size_t, std::vector<std::vector<float>> E::*> stageListFields[] = {
        {22, &E::mergeAtkList},
        {23, &E::mergeCdList},
        {24, &E::mergeHpList},
        {25, &E::mergeShieldList},
        {26, &E::mergeHpReviveConstList},
        {27, &E::mergeHpRevivePercentList},
        {28, &E::mergeShieldReviveConstList},
        {29, &E::mergeShieldRevivePercentList},
        {30, &E::mergeGoldList}};
    const std::pair<size_t, std::vector<std::vector<std::string>> E::*> nameFields[] = {
        {31, &E::baseSpecificList}, {42, &E::doubleEquipNameList}};
    const std::pair<size_t, std::vector<std::vector<std::vector<float>>> E::*> groupFields[] = {
        {32, &E::baseSpecificParamList}, {44, &E::doubleEquipParamList}};
    const std::pair<size_t, std::vector<std::vector<int32_t>> E::*> plusIntFields[] = {
        {43, &E::doubleEquipElementList}};

    // The equipment step fills the singleton, so the results are read from there and not from the
    // loader.
    const EquipManager& e = *EquipManager::Instance();
    // The lists are read with at(), so a list that is too short throws and fails the test rather
    // than reading past its end.
    for (size_t i = 0; i < kRecords; ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        const std::string n = std::to_string(i);
        const float fi = static_cast<float>(i);
        for (auto [row, f] : textFields) EXPECT_EQ((e.*f).at(i), "r" + r(row) + "c" + n) << row;
        // The expected number is worked out again from row and record by the formula used for
        // writing: row 39 of record 1 must give 3901.
        for (auto [row, f] : intFields) EXPECT_EQ((e.*f).at(i), int32_t(row * 100 + i)) << row;
        for (auto [row, f] : floatFields)
            EXPECT_FLOAT_EQ((e.*f).at(i), row * 100 + fi + 0.5f) << row;
        for (auto [row, f] : floatListFields)
            EXPECT_EQ((e.*f).at(i), (std::vector<float>{float(row), fi})) << row;
        // For row 22 and record 1 the cell is "22_1.25_1_1_1", which must give {22, 1.25, 1, 1,
        // 1}. These fractions are exact in a float, so plain equality is enough.
        for (auto [row, f] : stageListFields)
            EXPECT_EQ((e.*f).at(i), (std::vector<float>{float(row), fi + 0.25f, 1, 1, 1})) << row;
        EXPECT_EQ(e.doubleSelectImageParamList.at(i), (std::vector<float>{45, fi, 0, 0}));
        EXPECT_EQ(e.rateList.at(i), int32_t(i + 1));
        // The empty slots keep their "无" entry in the list. Dropping them would shift the later
        // slots against the parameters, rates and positions checked below, which are matched by
        // index.
        EXPECT_EQ(e.specificList.at(i),
                  (std::vector<std::string>{"a33c" + n, "b" + n, "无", "无", "无"}));
        EXPECT_EQ(e.specificParamList.at(i),
                  (std::vector<std::vector<float>>{{36, fi}, {1}, {0}, {0}, {0}}));
        EXPECT_EQ(e.specificRateList.at(i), (std::vector<int32_t>{37, int32_t(i), 1, 1, 1}));
        for (auto [row, f] : nameFields)
            EXPECT_EQ((e.*f).at(i), (std::vector<std::string>{"a" + r(row) + "c" + n, "b" + n}))
                << row;
        for (auto [row, f] : groupFields)
            EXPECT_EQ((e.*f).at(i), (std::vector<std::vector<float>>{{float(row), fi}, {1}}))
                << row;
        for (auto [row, f] : plusIntFields)
            EXPECT_EQ((e.*f).at(i), (std::vector<int32_t>{int32_t(row), int32_t(i)})) << row;
        EXPECT_EQ(e.specificIsInitSpList.at(i),
                  (std::vector<bool>{true, i % 2 == 1, false, false, false}));
        // Even a slot with a single position becomes a list of its own, because a position entry
        // is itself a list of numbers.
        EXPECT_EQ(e.specificPostList.at(i),
                  (std::vector<std::vector<int32_t>>{{0}, {int32_t(i)}, {0}, {0}, {0}}));
        EXPECT_EQ(e.enableShowList.at(i), i % 2 == 1);
        // The index by name must agree with the order of the lists: "r1c2" leads to 2, the place
        // at which the other fields of record 2 stand.
        EXPECT_EQ(e.equipIndexDic.at("r1c" + n), int32_t(i));
    }
    // The loop proves that there are at least three records; this rules out a fourth, read from
    // beyond the count in cell (0, 1).
    EXPECT_EQ(e.nameList.size(), kRecords);
    EXPECT_EQ(e.equipMaxLevel, 2);
    // The level is used directly as the index. Level 0 comes from column 1, so its gold entry is
    // {0, 1, 7}, and level 2 from column 3.
    for (int32_t level = 0; level <= 2; ++level) {
        EXPECT_EQ(e.upgradeCostGoldList.at(level), (std::vector<int32_t>{level, 1, 7}));
        EXPECT_EQ(e.upgradeCostFragList.at(level), (std::vector<int32_t>{level, 2, 7}));
        EXPECT_EQ(e.showByLevelList.at(level), level);
    }
    EXPECT_EQ(e.specificUnlockLevel, (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

// The monsters take the chapters' wave lists and the traits take their rates,
// parameters and owners from the equipment sheet: both show what this load read.
TEST_F(GameDataLoaders, MonstersAndTraitsTakeWhatTheChaptersAndPiecesLoadedBeforeThem) {
    Book book = Book::Shipped("GameData_fuli");
    // Checks that the cell about to be rewritten still holds what the test relies on. If the
    // shipped sheet is rearranged, the test stops here instead of changing an unrelated cell.
    // rfind with position 0 is a test for a prefix.
    ASSERT_EQ(book.Get("关卡", 10, 1).rfind("小野猪", 0), 0u);
    book.Set("关卡", 10, 1, "草史莱姆Lv1_3_1_2+小野猪Lv1_1_1_0");
    ASSERT_EQ(book.Get("装备", 1, 3), "弓箭");
    book.Set("装备", 36, 3, "0.25+2+1+1+0+0.1+0.02+0.3_1+0.2_3");  // 短弓攻速 0.15 → 0.25
    // Nine rates, one for each of the nine trait slots. The first belongs to 短弓攻速, and the fifth,
    // slot 4, is the one that the second form 光之弓 reads further down.
    book.Set("装备", 37, 3, "3+1+2+2+3+2+2+3+3");                  // its rate 1 → 3
    UseGameWorkbook(book);
    ASSERT_TRUE(Loader()->Init()) << Loader()->loadError();

    const auto& chapters = ZhangjieManager::Instance()->zhangjieEnemyInfoList;
    EXPECT_EQ(EnemyManager::Instance()->zhangjieEnemyInfoList, chapters);
    // Equality with the chapters alone would also hold for two empty or two outdated tables. This
    // pins the content to the rewritten cell, split at "+" into its two groups.
    EXPECT_EQ(EnemyManager::Instance()->zhangjieEnemyInfoList.at(0).at(0),
              (std::vector<std::string>{"草史莱姆Lv1_3_1_2", "小野猪Lv1_1_1_0"}));

    const SpecificManager& traits = *SpecificManager::Instance();
    EXPECT_EQ(traits.GetSpecificRate("短弓攻速"), 3);
    // Only the first group of the rewritten row 36 belongs to this trait, so one number is
    // expected and not the whole row.
    EXPECT_EQ(traits.GetSpecificParam("短弓攻速"), (std::vector<float>{0.25f}));
    EXPECT_EQ(traits.GetEquipNameBySpecific("短弓攻速"), "弓箭");
    // A second form takes the rate of its piece's slot 4 and the form's parameters.
    EXPECT_EQ(traits.GetSpecificRate("光之弓"), 3);
    EXPECT_EQ(traits.GetSpecificParam("光之弓"), (std::vector<float>{0.15f, 3, 1.5f}));
    EXPECT_EQ(traits.GetEquipNameBySpecific("光之弓"), "弓箭");
    // A base trait has the parameters of its piece's base row and no owner entry.
    EXPECT_EQ(traits.GetSpecificParam("冰杖冰冻"), (std::vector<float>{0.2f, 1.5f}));
    EXPECT_EQ(traits.GetEquipNameBySpecific("冰杖冰冻"), "");
}

// Follows a start-up that breaks in the middle. The tables read before the chapter sheet stay
// filled, those of the later loaders stay empty, and the failure is reported once and passed on to
// the save manager.
TEST_F(GameDataLoaders, AMalformedChapterCellStopsTheStartUpAfterTheStaminaTable) {
    Book book = Book::Shipped("GameData_fuli");
    book.Set("关卡", 4, 2, "5_x_15");
    UseGameWorkbook(book);
    // Tables a receiver holds already must not survive as if this load had filled them.
    InviteManager::Instance()->rewardData.insert(99, {});

    EXPECT_FALSE(Loader()->Init());
    EXPECT_FALSE(Loader()->loaded());
    const std::string line = LoadErrorLine();
    // One cell is named in two ways: row 4 and column 2 count from 0, and C5 is the same place as
    // a spreadsheet shows it. The piece number in the next check counts from 1, so "x" in "5_x_15"
    // is piece 2.
    EXPECT_NE(line.find("sheet \"关卡\" row 4 column 2 (C5) \"5_x_15\""), std::string::npos)
        << line;
    EXPECT_NE(line.find("piece 2 \"x\" is not a whole number"), std::string::npos) << line;
    // The loaders after the failing one must not run and add errors of their own, which would hide
    // the cell that has to be corrected.
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_TRUE(SaveLocalManager::Instance()->startupFailed());

    // Money and stamina load before the chapters, so their values are in place even though Init
    // returned false. A failed load does not roll back what was already handed over.
    EXPECT_FALSE(MoneyManager::Instance()->rewardDescribeDic.empty());
    EXPECT_EQ(TiliManager::Instance()->baseTiliMax, 30);
    // One entry per receiver that must still be empty, each with a function giving its size, since
    // the tables have different types. The functions are called in the loop after Init, so they
    // see the state that the stopped load left.
    const std::pair<const char*, std::function<size_t()>> later[] = {
        {"chapters", [] { return ZhangjieManager::Instance()->zhangjieNameList.size(); }},
        {"shop", [] { return ShopManager::Instance()->dailySaleDataList.size(); }},
        {"equipment", [] { return EquipManager::Instance()->nameList.size(); }},
        {"traits", [] { return SpecificManager::Instance()->equipSpNameList.size(); }},
        {"battle", [] { return BattleManager::Instance()->bagRateList.size(); }},
        {"monsters", [] { return EnemyManager::Instance()->enemyNameList.size(); }},
        {"challenges", [] { return DungeonManager::Instance()->dcEnemyInfoList.size(); }},
        {"roles", [] { return RoleManager::Instance()->roleNameList.size(); }},
        {"newcomer", [] { return NewcomerManager::Instance()->rewardData.size(); }},
        {"national", [] { return NationMatchManager::Instance()->nationEnemyInfoList.size(); }},
        {"avatars", [] { return HeadManager::Instance()->headInfos.size(); }},
    };
    for (const auto& [what, size] : later) EXPECT_EQ(size(), 0u) << what;
    EXPECT_EQ(ShopManager::Instance()->maxDailyRefreshCount, 0);  // set by the battle loader
    EXPECT_EQ(InviteManager::Instance()->rewardData.size(), 1u);  // untouched, not reloaded
}

// Columns of a table are looked up by name or number, so two with the same key would leave one
// unreachable. The error stands at the later cell and names the column that had the key first.
TEST_F(GameDataLoaders, ARepeatedNameOrKeyIsAnErrorAtItsSecondCell) {
    // Most cases copy the key of column 1 into a later column. Two differ: the chapter case
    // repeats a name inside one cell, where the error counts pairs from 1, and the second "装备"
    // case names a trait that has no column in "装备特性".
    const BadCell cases[] = {
        {"货币", 1, 2, "金币", "repeats the key of column 1"},
        {"关卡", 5, 1, "金币_300+金币_4", "pair 2 \"金币_4\": the name repeats an earlier pair"},
        {"装备", 1, 2, "匕首", "repeats the key of column 1"},
        {"装备", 33, 1,
         "匕首攻速+无名特性+匕首暴伤+匕首越打越疼+匕首双形态+毒之刃毒爆中毒+风之刃穿透强化+"
         "毒之刃中毒增伤+风之刃边界反弹",
         "trait \"无名特性\" is not a column of \"装备特性\""},
        {"装备特性", 2, 3, "匕首攻速", "repeats the key of column 1"},
        {"通用特性", 2, 2, "锋利", "repeats the key of column 1"},
        {"怪物", 2, 5, "小野猪", "repeats the key of column 1"},
        {"每日挑战词条", 1, 2, "1", "repeats the key of column 1"},
        {"角色", 1, 3, "行脚客", "repeats the key of column 1"},
        {"角色特性", 2, 2, "冰龙吐息", "repeats the key of column 1"},
        {"邀请奖励", 1, 2, "1", "repeats the key of column 1"},
        {"新人闯关礼", 1, 2, "1", "repeats the key of column 1"},
        {"全国大赛", 56, 2, "5", "repeats the key of column 1"},
        {"全国大赛", 71, 2, "攻击格子", "repeats the key of column 1"},
        {"头像头像框", 7, 2, "王者头像框", "repeats the key of column 1"},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const BadCell& c : cases) {
        ExpectLoadFailsAt(shipped, c);
        // Checked for each case, which works because LoadWithCell empties the log before it loads.
        EXPECT_EQ(ErrorLines(), 1) << c.sheet;
    }
}

// Lists read by quality, level, stage or slot hold one entry for each, and the top
// level is one of the levels: a cell of another shape stops the start-up at it, so no
// lookup falls back to a zero (a free level-up).
TEST_F(GameDataLoaders, AListOfTheWrongShapeOrATopLevelOutOfRangeStopsTheStartUpAtItsCell) {
    // The lists belong together by index, so their lengths are checked against each other: the
    // dagger in column 1 has nine trait names, and two groups in its row 36 are refused. The level
    // columns start at level 0, so column 11 is level 10. The top level 2147483647 is the largest
    // 32-bit value, where adding one to get the entry count would overflow, so it has to be
    // refused before any such sum.
    const BadCell cases[] = {
        {"装备升级", 2, 2, "100_150", "lists 2 entries where 3 belong, one per quality"},
        {"装备升级", 3, 11, "200_130_90_1", "lists 4 entries where 3 belong, one per quality"},
        {"装备升级", 0, 1, "2147483647",
         "the top level (the number of entries of the per-level lists) must be 1 to 10"},
        {"装备升级", 0, 1, "0",
         "the top level (the number of entries of the per-level lists) must be 1 to 10"},
        {"装备", 3, 2, "4", "a quality must be 1 to 3"},
        {"装备", 7, 3, "1_2_3", "lists 3 entries where 10 belong, one per collection level"},
        {"装备", 17, 1, "0_0_0_0_0_0_0_0_0_0_0",
         "lists 11 entries where 10 belong, one per collection level"},
        {"装备", 22, 1, "1_2.1_4.4_9", "lists 4 entries where 5 belong, one per merge stage"},
        {"装备", 33, 1, "匕首攻速+匕首暴击", "lists 2 trait slots, not slots 0 to 4"},
        {"装备", 36, 1, "0.15+0.1", "lists 2 entries where 9 belong, one per trait slot"},
        {"装备", 44, 1, "1.5_0.5_1_0.3_3", "lists 1 entries where 2 belong, one per double form"},
        {"公式与参数", 2, 23, "1_1_2_3", "opens 4 trait slots where the pieces list 9"},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const BadCell& c : cases) {
        ExpectLoadFailsAt(shipped, c);
        EXPECT_EQ(ErrorLines(), 1) << c.sheet;
    }
}

// A fight cell waits its cooldown between attacks and its ring divides by it: a
// cooldown of 0 or less at any merge stage stops the start-up, except for the money
// bag (column 7), which never fights.
TEST_F(GameDataLoaders, APieceThatCanFightWithoutACooldownStopsTheStartUpAtItsCell) {
    // Row 8 holds one cooldown per piece and row 23 one per merge stage. The stage in the message
    // counts from 1: in "1_1_0_1_1" the third number is the bad one, so stage 3 is named. One bad
    // stage is enough even if the others are fine.
    const BadCell cases[] = {
        {"装备", 8, 1, "0", "gives a cooldown that is not above 0"},
        {"装备", 8, 3, "-1", "gives a cooldown that is not above 0"},
        {"装备", 23, 2, "1_1_0_1_1", "gives merge stage 3 a cooldown that is not above 0"},
        {"装备", 23, 21, "1_1_1_1_-0.5", "gives merge stage 5 a cooldown that is not above 0"},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const BadCell& c : cases) {
        ExpectLoadFailsAt(shipped, c);
        EXPECT_EQ(ErrorLines(), 1) << c.sheet;
    }
    // The list keeps its five entries, so the length rule is met and only the exemption from the
    // cooldown rule is tested.
    EXPECT_TRUE(LoadWithCell(shipped, "装备", 23, 7, "0_0_0_0_0")) << LoadErrorLine();
}

// The battle shop's goods-type weights are three numbers; a merge level's weights are
// a base, a step longer than 0 waves and what each step adds.
TEST_F(GameDataLoaders, ABadShopWeightStopsTheStartUp) {
    // Each mode keeps its goods weights in its own sheet, so the same rule is tried at each place.
    // Too few and too many numbers are both refused. A negative step such as the -1 in "20_-1_10"
    // is refused like a step of 0.
    const BadCell cases[] = {
        {"公式与参数", 12, 2, "20_2", "needs three numbers: base, waves per step, step"},
        {"公式与参数", 15, 2, "5_0_5", "needs more than 0 waves per step"},
        {"关卡", 8, 1, "1_1", "needs three weights"},
        {"每日挑战", 21, 1, "1_1_1_1", "needs three weights"},
        {"一站到底", 0, 1, "1", "needs three weights"},
        {"全国大赛", 64, 1, "1_1", "needs three weights"},
        {"全国大赛", 65, 2, "20_-1_10", "needs more than 0 waves per step"},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const BadCell& c : cases) ExpectLoadFailsAt(shipped, c);
}

// The national match needs a map, and its wheel six distinct candidates whose values
// match their types and shown position.
TEST_F(GameDataLoaders, ABadNationalMapOrWheelCellStopsTheStartUpAtItsCell) {
    // Rows 73 to 76 describe the same wheel column and have to agree tier by tier, with "+"
    // between the tiers. "10+6" therefore fails for a missing tier and "10+-1+2" for its negative
    // weight. Candidates are compared as name, value and type together: "0.2+0.2+0.6" makes
    // 攻击格子+0.2+2 twice.
    const BadCell cases[] = {
        {"全国大赛", 0, 1, "0", "needs at least one map"},
        {"全国大赛", 69, 1, "1", "needs 6 wheel candidates in all"},
        {"全国大赛", 73, 1, "10+6", "needs one weight per tier"},
        {"全国大赛", 73, 2, "10+-1+2", "needs weights of 0 or more"},
        {"全国大赛", 74, 1, "0.2+0.2+0.6", "repeats the wheel candidate \"攻击格子+0.2+2\""},
        {"全国大赛", 75, 1, "2_2", "needs one type per value of each tier"},
        {"全国大赛", 76, 1, "2", "needs a shown position inside each tier"},
        {"全国大赛", 76, 3, "0", "needs a shown position inside each tier"},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const BadCell& c : cases) ExpectLoadFailsAt(shipped, c);
}

// The chapters, the battle levels and the settlement rows: a value that divides, keys
// the box claims or counts uses must make sense, or the start-up stops at its cell.
TEST_F(GameDataLoaders, ABadChapterLevelOrRewardCellStopsTheStartUpAtItsCell) {
    // The four box-wave cases break one rule in four ways: "3_3_10" repeats a wave, "3_6_11" goes
    // above 10, "0_6_10" starts below 1 and "3_6" lists too few. The price formulas need exactly
    // four numbers, so three and five both fail. The map cases put the bad number first and then
    // last, so checking only one end of the list would not do.
    const BadCell cases[] = {
        {"关卡", 0, 1, "0", "needs at least one chapter"},
        {"关卡", 3, 2, "0", "needs at least one wave"},
        {"关卡", 4, 1, "3_3_10", "needs three distinct box waves from 1 to 10"},
        {"关卡", 4, 1, "3_6_11", "needs three distinct box waves from 1 to 10"},
        {"关卡", 4, 1, "0_6_10", "needs three distinct box waves from 1 to 10"},
        {"关卡", 4, 1, "3_6", "needs three distinct box waves from 1 to 10"},
        {"关卡", 8, 3, "70_-1_20", "needs weights of 0 or more"},
        {"关卡", 9, 2, "0_2", "map numbers must be 1 or more"},
        {"关卡", 9, 2, "2_-1", "map numbers must be 1 or more"},
        {"局内升级", 0, 1, "0", "needs at least one battle level"},
        {"局内升级", 2, 3, "0", "an experience step must be above 0"},
        {"局内升级", 2, 1, "-5", "an experience step must be above 0"},
        {"局内升级", 4, 2, "-1", "a rate weight must be 0 or more"},
        {"公式与参数", 7, 1, "1_1_150",
         "needs four whole numbers: first chapter, step, base, increment"},
        {"公式与参数", 9, 1, "2_1_2_1_5",
         "needs four whole numbers: first chapter, step, base, increment"},
        {"公式与参数", 11, 1, "3_-1_10_5", "needs a chapter step of 0 or more"},
        {"公式与参数", 2, 4, "-1", "a count must be 0 or more"},
        {"公式与参数", 2, 12, "-3", "a count must be 0 or more"},
        {"公式与参数", 2, 15, "-1", "a count must be 0 or more"},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const BadCell& c : cases) {
        ExpectLoadFailsAt(shipped, c);
        EXPECT_EQ(ErrorLines(), 1) << c.sheet;
    }
    // A step of 0 adds no increment and loads.
    EXPECT_TRUE(LoadWithCell(shipped, "公式与参数", 7, 1, "1_0_150_60")) << LoadErrorLine();
}

// The modes' starting bags and the daily closed slots name board slots 1 to 35; a
// starting bag covers at least the bag template's nine cells, each slot once.
TEST_F(GameDataLoaders, ABoardSlotListOffTheBoardStopsTheStartUp) {
    // The first list has eight numbers and fails for its length. The next two have nine, so they
    // pass that rule and fail only for the 0 and for the second 13. The closed slots in row 44
    // have no such minimum: "1_2_36" is refused for the 36 alone.
    const BadCell cases[] = {
        {"每日挑战", 41, 1, "12_13_14_17_18_19_22_23", "needs at least 9 numbers of 1 to 35"},
        {"每日挑战", 41, 1, "0_12_13_14_17_18_19_22_23", "0 is outside 1 to 35"},
        {"每日挑战", 41, 1, "12_13_14_17_18_19_22_23_13", "13 stands twice"},
        {"每日挑战", 44, 2, "1_2_36", "36 is outside 1 to 35"},
        {"一站到底", 10, 1, "11_12_13_14_16_17_18_19_21_22_23_99", "99 is outside 1 to 35"},
        {"全国大赛", 62, 1, "7_8_9_12_13_14_17_18_19_22_23_7", "7 stands twice"},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const BadCell& c : cases) ExpectLoadFailsAt(shipped, c);
    // A repeated closed slot does no harm.
    EXPECT_TRUE(LoadWithCell(shipped, "每日挑战", 44, 2, "1_1_2")) << LoadErrorLine();
}

// The challenges' cells the screens and the battle divide by, index with or look up,
// and the newcomer event's rewards and days.
TEST_F(GameDataLoaders, ABadChallengeOrNewcomerCellStopsTheStartUpAtItsCell) {
    // The reward cases take the form apart: no count at all, a count of 0, a count that is not
    // whole, and a count without a name. Modifier ids end at 14, so 15 is the first one refused at
    // the top and 0 at the bottom.
    const BadCell cases[] = {
        {"每日挑战", 4, 4, "100", "the fourth box must need more points than the first"},
        {"每日挑战", 15, 1, "0_7", "needs at least one bonus and one handicap entry"},
        {"每日挑战", 15, 1, "8_0", "needs at least one bonus and one handicap entry"},
        {"每日挑战", 17, 2, "15", "a modifier id must be 1 to 14"},
        {"每日挑战", 19, 1, "0", "a modifier id must be 1 to 14"},
        {"每日挑战", 20, 7, "0.3", "the modifier needs 2 values"},
        {"每日挑战", 23, 3, "0_5", "map numbers must be 1 or more"},
        {"一站到底", 1, 1, "0", "needs at least one map"},
        {"一站到底", 3, 2, "2_0", "map numbers must be 1 or more"},
        {"一站到底", 12, 1, "0", "the run must last at least one second"},
        {"新人闯关礼", 2, 3, "免广告券",
         "a reward is a name, \"_\" and a whole count of at least 1"},
        {"新人闯关礼", 2, 3, "免广告券_0",
         "a reward is a name, \"_\" and a whole count of at least 1"},
        {"新人闯关礼", 2, 3, "免广告券_1.5",
         "a reward is a name, \"_\" and a whole count of at least 1"},
        {"新人闯关礼", 2, 3, "_3", "a reward is a name, \"_\" and a whole count of at least 1"},
        {"新人闯关礼", 3, 1, "-1", "the event cannot last fewer than 0 days"},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const BadCell& c : cases) ExpectLoadFailsAt(shipped, c);
    // A modifier the description sheet lacks is the error at its entry.
    EXPECT_FALSE(LoadWithCell(shipped, "每日挑战词条", 1, 3, "15"));
    // The rewritten cell takes modifier 3 out of the description sheet, but the error is expected
    // at the cell in "每日挑战" that refers to it. ExpectLoadFailsAt looks for the error at the
    // rewritten cell, so it cannot be used here.
    EXPECT_NE(LoadErrorLine().find("sheet \"每日挑战\" row 17 column 3"), std::string::npos)
        << LoadErrorLine();
}

// An equipment trait's group in sheet "装备" holds at least the numbers its effect
// reads, in the base traits, the trait slots and the second forms alike.
TEST_F(GameDataLoaders, ATraitGroupShorterThanItsEffectStopsTheStartUp) {
    // One case for each of the rows 36, 44 and 32. The list for the dagger keeps all nine groups,
    // so its length is right; its fourth group, "0.1", has one number where the fourth trait reads
    // two. In row 44 the first of the two forms is one number short.
    const BadCell cases[] = {
        {"装备", 36, 1, "0.15+0.1+0.3+0.1+0+1_0.2_3+1+0.3+2",
         "trait \"匕首越打越疼\" reads 2 numbers, its group holds 1"},
        {"装备", 44, 8, "0.15_3_1_0.3+2_0.5",
         "trait \"暴风雪法杖\" reads 5 numbers, its group holds 4"},
        {"装备", 32, 10, "1_0.3", "trait \"毒药瓶中毒\" reads 3 numbers, its group holds 2"},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const BadCell& c : cases) ExpectLoadFailsAt(shipped, c);
    // More numbers than the effect reads do no harm.
    EXPECT_TRUE(LoadWithCell(shipped, "装备", 32, 10, "1_0.3_3_9")) << LoadErrorLine();
}

// A monster's health and attack pace scale and divide; a wave group must parse and
// name monsters of the table, in every mode's wave lists.
TEST_F(GameDataLoaders, AMonsterWithoutHealthOrPaceOrABadWaveGroupStopsTheStartUp) {
    // A full group reads like 小野猪Lv1_7_1.95_3: the monster with its level, a count of 7, a spawn
    // gap of 1.95 and a group gap of 3. Several monsters are joined by "-". The form is checked
    // before the name is looked up: 野狼 is missing from the table, yet "野狼Lv1Lv2" is reported as a
    // malformed entry, while the well-formed "野狼Lv1" is reported as unknown.
    const BadCell cases[] = {
        {"怪物", 3, 2, "0", "health must be above 0"},
        {"怪物", 7, 5, "-1", "attack speed must be above 0"},
        {"关卡", 10, 1, "小野猪Lv1_7_1.95",
         "group \"小野猪Lv1_7_1.95\": needs monsters, count, spawn gap and group gap"},
        {"关卡", 11, 2, "小野猪Lv1_7.5_1_1", "group \"小野猪Lv1_7.5_1_1\": count \"7.5\""},
        {"关卡", 10, 1, "小野猪1_7_1_1",
         "group \"小野猪1_7_1_1\": monster entry \"小野猪1\" is not a name"},
        {"关卡", 10, 1, "野狼Lv1Lv2_7_1_1",
         "group \"野狼Lv1Lv2_7_1_1\": monster entry \"野狼Lv1Lv2\" is not a name"},
        {"关卡", 10, 1, "小野猪Lv1-野狼Lv2_7_1_1",
         "group \"小野猪Lv1-野狼Lv2_7_1_1\" names \"野狼\", which sheet \"怪物\" lacks"},
        {"每日挑战", 24, 1, "野狼Lv1_3_1_1", "group \"野狼Lv1_3_1_1\" names \"野狼\""},
        {"一站到底", 4, 1, "小野猪Lv1_3_x_1",
         "group \"小野猪Lv1_3_x_1\": the gaps are not decimal seconds"},
        {"全国大赛", 3, 1, "野狼Lv1_3_1_1", "group \"野狼Lv1_3_1_1\" names \"野狼\""},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const BadCell& c : cases) ExpectLoadFailsAt(shipped, c);
    // Fields past the fourth are ignored.
    EXPECT_TRUE(LoadWithCell(shipped, "关卡", 10, 1, "小野猪Lv1_7_1.95_3_extra"))
        << LoadErrorLine();
}

// A monster's trait names (row 10) and number groups (row 11) rewritten together:
// an unknown name, a group short of what its trait reads, lists of two lengths, a
// split to a row the sheet lacks or one that comes back round stop the start-up at
// the monster's cell.
TEST_F(GameDataLoaders, ABadMonsterTraitStopsTheStartUpAtItsCell) {
    // The two cells of one monster that depend on each other. Both are split at "+", and the group
    // at a place holds the numbers for the trait name at the same place.
    struct Traits {
        size_t column;
        const char *names, *params;
    };
    struct Case {
        // More than one monster is needed for a loop that passes through another monster. There is
        // at least one in each case, which the trace below relies on.
        std::vector<Traits> monsters;
        size_t row, column;  // of the error; 0 when the load goes through
        // Searched anywhere in the error line, so unlike BadCell::why it need not be the beginning
        // of the reason.
        const char* why;
    };
    // A split's group is a number of children and the monster row they come from. "1_7" in column
    // 7 leads straight back to itself; "2_17" in column 7 with "1_7" in column 17 goes 7, 17, 7
    // and is reported at column 7. Row 40 is just past the 39 monsters. The count limit includes
    // 100 itself, and "1e10", too large for 32 bits, appears in the message as 2147483647.
    const Case cases[] = {
        {{{2, "无+飞行", "0+0"}},
         10,
         2,
         "trait \"飞行\" is neither \"无\" nor a trait of sheet \"怪物特性\""},
        {{{4, "冲锋", "1.5"}}, 11, 4, "trait \"冲锋\" reads 2 numbers, its group holds 1"},
        {{{2, "岩盾+暴躁", "0.3+5_3"}}, 11, 2, "trait \"暴躁\" reads 3 numbers, its group holds 2"},
        {{{2, "装备随机封禁", "1_4"}}, 11, 2, "trait \"装备随机封禁\" reads 3"},
        {{{2, "治愈+灼伤", "3_2_0.1+3_1"}}, 11, 2, "trait \"灼伤\" reads 3"},
        {{{9, "冲锋+岩盾", "1_2"}}, 11, 9, "holds 1 number groups for the 2 names of row 10"},
        {{{7, "死亡分裂", "2_40"}},
         11,
         7,
         "\"死亡分裂\" names row 40, outside 1 to the 39 monsters"},
        {{{7, "死亡分裂", "2_0"}}, 11, 7, "names row 0, outside"},
        {{{7, "死亡分裂", "1_7"}}, 11, 7, "leads back to this monster"},
        {{{7, "死亡分裂", "2_17"}, {17, "死亡分裂", "1_7"}}, 11, 7, "leads back to this monster"},
        // Counts the fight would act on one by one are bounded.
        {{{7, "死亡分裂", "1000000000_17"}},
         11,
         7,
         "trait \"死亡分裂\" counts 1000000000, more than 100"},
        {{{6, "连击", "0.3_1e10"}}, 11, 6, "trait \"连击\" counts 2147483647, more than 100"},
        {{{7, "死亡分裂", "100_17"}}, 0, 0, ""},
        {{{6, "连击", "0.3_100"}}, 0, 0, ""},
        // A split that makes no child never comes back; Z字飞行 reads no number.
        {{{7, "死亡分裂", "0_7"}}, 0, 0, ""},
        {{{7, "死亡分裂", "-2_7"}}, 0, 0, ""},
        {{{1, "岩盾+Z字飞行", "0.25+0"}}, 0, 0, ""},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.monsters[0].names) + " " + c.monsters[0].params);
        // The steps of LoadWithCell are repeated here because a case changes two or more cells in
        // a single load, and that helper changes only one.
        Clean();
        engine::SceneManager::CreateScene("MainScene");
        Book book = shipped;
        for (const Traits& m : c.monsters) {
            // Names and groups are both replaced before the load. Changing one of them alone would
            // leave lists that no longer match, and the length rule would hide the rule under
            // test.
            book.Set("怪物", 10, m.column, m.names);
            book.Set("怪物", 11, m.column, m.params);
        }
        UseGameWorkbook(book);
        const bool loaded = Loader()->Init();
        const std::string line = LoadErrorLine();
        // A row of 0 marks a case that must load. It then has no error line to look at, so the
        // checks below are skipped.
        if (c.row == 0) {
            EXPECT_TRUE(loaded) << line;
            continue;
        }
        EXPECT_FALSE(loaded);
        // The cell text is left out, since the error may stand at the names or at the numbers; the
        // position is enough to tell which of the two it is.
        const std::string where = "sheet \"怪物\" row " + std::to_string(c.row) + " column " +
                                  std::to_string(c.column) + " (" +
                                  engine::CellReference(c.row, c.column) + ")";
        EXPECT_NE(line.find(where), std::string::npos) << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
    }
}

// A stamina point returns after this number of seconds, so a period of 0 or below has no meaning.
// Both sides of the limit are tried: exactly 0 and a negative number.
TEST_F(GameDataLoaders, AStaminaPeriodOfZeroOrLessStopsTheStartUp) {
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const char* seconds : {"0", "-300"}) {
        SCOPED_TRACE(seconds);
        Clean();
        engine::SceneManager::CreateScene("MainScene");
        Book book = shipped;
        book.Set("体力", 2, 1, seconds);
        UseGameWorkbook(book);
        EXPECT_FALSE(Loader()->Init());
        const std::string line = LoadErrorLine();
        EXPECT_NE(line.find("sheet \"体力\" row 2 column 1 (B3) \"" + std::string(seconds) +
                            "\": the seconds per stamina point must be positive"),
                  std::string::npos)
            << line;
        // The value must be checked before it is given to the manager. The -300 round shows this:
        // if the check came after the hand-over, the field would hold -300 rather than its initial
        // 0.
        EXPECT_EQ(TiliManager::Instance()->tiliReviveTime, 0);  // never handed over
    }
}

// The invite tiers are a rising ladder of positive thresholds: the tier view walks them
// in order and divides by them.
TEST_F(GameDataLoaders, AnInviteThresholdThatIsNotPositiveAndRisingStopsTheStartUpAtItsCell) {
    // Column 1 has no column before it and is tested for being positive. From there on a threshold
    // is compared with the one to its left, so the message for column 3 names column 2, and that
    // for column 4 names column 3.
    const BadCell cases[] = {
        {"邀请奖励", 1, 1, "0", "is no positive number of friends"},
        {"邀请奖励", 1, 1, "-3", "is no positive number of friends"},
        {"邀请奖励", 1, 3, "2", "is not above the threshold of column 2"},
        {"邀请奖励", 1, 4, "4", "is not above the threshold of column 3"},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const BadCell& c : cases) {
        ExpectLoadFailsAt(shipped, c);
        // In the last case the first three tiers are good and were read before the error. The
        // table must still be empty, so it is handed over as a whole after the last column and not
        // tier by tier.
        EXPECT_TRUE(InviteManager::Instance()->rewardData.empty()) << c.text;
    }
}

// Every single-value cell is given a value of its own, so a value handed to its
// receiver in the wrong argument shows in the wrong field.
TEST_F(GameDataLoaders, EverySingleValueCellLandsInItsField) {
    using Field = std::function<double()>;
    struct Cell {
        const char* sheet;
        size_t row, column;
        // Reads the receiving field when called, not when the table is built, since the load runs
        // in between. The result is a double so that whole-number and decimal fields fit one type.
        Field field;
    };
    // The pointers are taken before the load and copied into the functions below, so Clean must
    // not run between here and the final checks. SetUp has already cleaned for this test.
    auto* battle = BattleManager::Instance();
    auto* tili = TiliManager::Instance();
    auto* shop = ShopManager::Instance();
    auto* dungeon = DungeonManager::Instance();
    auto* nation = NationMatchManager::Instance();
    auto* roles = RoleManager::Instance();
    // A value kept in a list stands at its column less one: column 2 of "商城" row 17 is
    // goldShopCountList.at(1). A new single-value cell should get a line here, or a mix-up of its
    // argument would pass unnoticed.
    const Cell cells[] = {
        {"体力", 0, 1, [=] { return tili->baseTiliMax; }},
        {"体力", 1, 1, [=] { return tili->perBattleTili; }},
        {"体力", 2, 1, [=] { return tili->tiliReviveTime; }},
        {"体力", 3, 1, [=] { return tili->gemPrice; }},
        {"体力", 4, 1, [=] { return tili->gemTiliCount; }},
        {"体力", 5, 1, [=] { return tili->gemCountDaily; }},
        {"体力", 6, 1, [=] { return tili->adTiliCount; }},
        {"体力", 7, 1, [=] { return tili->adCountDaily; }},
        {"每日商店", 0, 1, [=] { return shop->freeGemMaxAdCount; }},
        {"每日商店", 1, 1, [=] { return shop->freeGemMaxAdCd; }},
        {"每日商店", 2, 1, [=] { return shop->freeGemRewardCount; }},
        {"商城", 17, 2, [=] { return shop->goldShopCountList.at(1); }},
        {"商城", 18, 3, [=] { return shop->goldShopDiscountList.at(2); }},
        {"商城", 19, 1, [=] { return shop->goldAdMaxCount; }},
        {"公式与参数", 2, 1, [=] { return battle->enemyHpParam; }},
        {"公式与参数", 2, 2, [=] { return battle->enemyAtkParam; }},
        {"公式与参数", 2, 3, [=] { return battle->equipExtraWeightParam; }},
        {"公式与参数", 2, 4, [=] { return battle->doubleSettleCountParam; }},
        {"公式与参数", 2, 5, [=] { return battle->tianfuRefreshCountParam; }},
        {"公式与参数", 2, 6, [=] { return battle->equipShopRefreshPriceParam; }},
        {"公式与参数", 2, 7, [=] { return battle->equipShopGoldWaveRewardParam; }},
        {"公式与参数", 2, 8, [=] { return battle->equipShopGoodsBaseCountParam; }},
        {"公式与参数", 2, 9, [=] { return battle->maxHpMaxShieldRateParam; }},
        {"公式与参数", 2, 10, [=] { return battle->playerMaxHpParam; }},
        {"公式与参数", 2, 11, [=] { return battle->baodiBagParam; }},
        {"公式与参数", 2, 12, [] { return ZhangjieManager::Instance()->maxRaidCount; }},
        {"公式与参数", 2, 13, [=] { return shop->gaojiAdNeedCount; }},
        {"公式与参数", 2, 14, [=] { return shop->maxDailyRefreshCount; }},
        {"公式与参数", 2, 15, [=] { return battle->tianfuGetAllCountParam; }},
        {"公式与参数", 2, 16, [=] { return battle->silverAdCountParam; }},
        {"公式与参数", 2, 17, [=] { return roles->levelAdMaxCount; }},
        {"公式与参数", 2, 18, [=] { return roles->starAdMaxCount; }},
        {"公式与参数", 2, 19, [=] { return roles->fragCountByAd; }},
        {"公式与参数", 2, 20, [=] { return roles->enterUnlockZhangjie; }},
        {"公式与参数", 2, 21, [] { return EnemyManager::Instance()->bossJituiReduceValue; }},
        {"公式与参数", 2, 22, [=] { return shop->minFragExtraWeight; }},
        {"公式与参数", 2, 24, [=] { return battle->doubleSpeedFreeNeedAdCount; }},
        {"每日挑战", 13, 1, [=] { return dungeon->dcEnemyJifen; }},
        {"每日挑战", 14, 1, [=] { return dungeon->dcBossJifen; }},
        {"每日挑战", 36, 1, [=] { return dungeon->maxDailyChallengeCount_free; }},
        {"每日挑战", 37, 1, [=] { return dungeon->maxDailyChallengeCount_ad; }},
        {"每日挑战", 38, 1, [=] { return dungeon->dailyChallangeUnlockLevel; }},
        {"每日挑战", 39, 1, [=] { return dungeon->enterNeedTili; }},
        {"每日挑战", 40, 1, [=] { return dungeon->freeRollCount; }},
        {"每日挑战", 45, 1, [=] { return dungeon->dcInitSilverCount; }},
        {"一站到底", 5, 1, [=] { return dungeon->maxGoldChallengeCount_free; }},
        {"一站到底", 6, 1, [=] { return dungeon->maxGoldChallengeCount_ad; }},
        {"一站到底", 7, 1, [=] { return dungeon->goldChallangeUnlockLevel; }},
        {"一站到底", 8, 1, [=] { return dungeon->enterGoldNeedTili; }},
        {"一站到底", 9, 1, [=] { return dungeon->freeRollCount_gold; }},
        {"一站到底", 11, 1, [=] { return dungeon->goldInitSilverCount; }},
        {"一站到底", 12, 1, [=] { return dungeon->goldClgMaxTime; }},
        {"一站到底", 13, 1, [=] { return dungeon->goldClgMinEnemyCount; }},
        {"一站到底", 15, 1, [=] { return dungeon->goldClgRewardParam; }},
        {"一站到底", 16, 1, [=] { return dungeon->goldClgMaxSilverAdCount; }},
        {"新人闯关礼", 3, 1, [] { return NewcomerManager::Instance()->keepTime; }},
        {"全国大赛", 58, 1, [=] { return nation->maxNationChallengeCount_free; }},
        {"全国大赛", 59, 1, [=] { return nation->maxNationChallengeCount_ad; }},
        {"全国大赛", 60, 1, [=] { return nation->enterUnlockZhangjie; }},
        {"全国大赛", 61, 1, [=] { return nation->refreshEquipMaxCount; }},
        {"全国大赛", 63, 1, [=] { return nation->initSilverCount; }},
        {"全国大赛", 68, 1, [=] { return nation->enemyGemCount; }},
        {"全国大赛", 78, 1, [=] { return nation->avataRate; }},
        {"全国大赛", 80, 1, [=] { return nation->nationPlayerMaxHp; }},
        {"头像头像框", 0, 1,
         [] { return HeadManager::Instance()->frameInfos.begin()->second->gemCount; }},
    };
    Book book = Book::Shipped("GameData_fuli");
    // Cell k gets 1000 + k: the first is 1000, the next 1001, and so on. All are changed in one
    // load, so two swapped arguments give two wrong fields. Whole numbers of this size are exact
    // in a float, so the comparison below can be exact.
    for (size_t k = 0; k < std::size(cells); ++k)
        book.Set(cells[k].sheet, cells[k].row, cells[k].column, std::to_string(1000 + k));
    UseGameWorkbook(book);
    ASSERT_TRUE(Loader()->Init()) << Loader()->loadError();
    for (size_t k = 0; k < std::size(cells); ++k)
        EXPECT_EQ(cells[k].field(), 1000.0 + k)
            << cells[k].sheet << " row " << cells[k].row << " column " << cells[k].column;
}

// A count of 0 reads no column and still hands the receiver its (empty) tables.
TEST_F(GameDataLoaders, ACountOfZeroGivesEmptyTables) {
    // The three changes work together: the count is 0, column 1 holds text that could not be
    // parsed as a reward, and the receiver already has an entry. The load can pass only if column
    // 1 is not read.
    Book book = Book::Shipped("GameData_fuli");
    book.Set("邀请奖励", 0, 1, "0");
    book.Set("邀请奖励", 2, 1, "not a reward");
    UseGameWorkbook(book);
    InviteManager::Instance()->rewardData.insert(99, {});
    ASSERT_TRUE(Loader()->Init()) << Loader()->loadError();
    // The entry 99 put in beforehand must be gone. An empty result still replaces the old table;
    // skipping the hand-over because there is nothing to hand over would leave it standing.
    EXPECT_TRUE(InviteManager::Instance()->rewardData.empty());
}

// Two failures that have no cell to name. With a missing sheet the load stops when the loader that
// needs it runs; with an unreadable workbook it stops at opening, and the error names the file.
TEST_F(GameDataLoaders, AMissingSheetOrWorkbookStopsTheStartUpWithItsName) {
    Book book = Book::Shipped("GameData_fuli");
    book.sheets.erase("怪物");
    UseGameWorkbook(book);
    EXPECT_FALSE(Loader()->Init());
    EXPECT_NE(LoadErrorLine().find("no sheet named \"怪物\""), std::string::npos);
    // The monster loader had no sheet to read, so its table is empty, while the check after this
    // one shows that the battle loader had already finished. The sheets are therefore not all
    // looked up in advance.
    EXPECT_TRUE(EnemyManager::Instance()->enemyNameList.empty());
    EXPECT_FALSE(BattleManager::Instance()->bagRateList.empty());  // the loader before it

    Clean();
    engine::SceneManager::CreateScene("MainScene");
    // The configuration is built by hand because UseGameWorkbook takes a Book, and a Book writes a
    // well-formed workbook.
    auto config = std::make_shared<GameDataConfig>();
    config->GameData_fuli = "not a workbook";
    Loader()->Config = config;
    EXPECT_FALSE(Loader()->Init());
    EXPECT_NE(LoadErrorLine().find("GameData_fuli.xlsx"), std::string::npos);
    // The save manager must learn of a workbook that cannot be opened just as it does of a bad
    // cell, though no loader step has run by then.
    EXPECT_TRUE(SaveLocalManager::Instance()->startupFailed());
}

}  // namespace

// Goes through the cells of the daily shop and the store on which prices, counts and draws depend.
// It stands outside the unnamed namespace but in the same source file, so the fixture's name is
// still visible.
TEST_F(GameDataLoaders, ABadShopTableStopsTheStartUpAtItsCell) {
    // Lists that belong together must match in length: the single "70" in row 8 fails because row
    // 7 above it has more than one value. Limits are tried just past their end, such as 11 draw
    // levels where 10 are allowed and a discount or an experience of 0.
    const BadCell cases[] = {
        {"每日商店", 5, 1, "肉块", "is not an item the daily shop can give"},
        {"每日商店", 7, 1, "0_3", "needs counts of 1 or more"},
        {"每日商店", 8, 1, "70", "needs one weight per value of the row above"},
        {"每日商店", 9, 1, "银币", "needs price types 金币, 钻石 or 广告"},
        {"每日商店", 11, 2, "1_0", "needs discounts above 0"},
        {"每日商店", 17, 1, "2", "needs a count of 1 for 免广告券礼盒"},
        {"商城", 0, 1, "1", "needs the two boxes"},
        {"商城", 14, 1, "11", "needs 1 to 10 draw levels"},
        {"商城", 4, 1, "100_1_0", "needs four numbers"},
        {"商城", 16, 1, "0", "needs an experience of 1 or more"},
    };
    const Book shipped = Book::Shipped("GameData_fuli");
    for (const BadCell& c : cases) ExpectLoadFailsAt(shipped, c);
}
