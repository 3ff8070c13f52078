// Loaders of the economy sheets: currencies, stamina, chapters, the shop, the two
// challenges and the newcomer event.
#include <charconv>
#include <climits>
#include <utility>

#include "core/board_slot_lists.h"
#include "core/daily_sale_checks.h"
#include "core/game_data_manager.h"
#include "core/progress_table_checks.h"
#include "core/sheet_reader.h"
#include "core/shop_weight_checks.h"
#include "core/wave_group_checks.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"

namespace game {

namespace {

using WaveList = std::vector<std::vector<std::string>>;

// 1-based bag cell numbers as the battle keeps them, 0-based.
std::vector<int32_t> ZeroBased(std::vector<int32_t> cells) {
    // Works on its own copy, so callers move the list in and assign the result back; cell 1
    // becomes 0. Run it once, after any check against the sheet's numbers.
    for (int32_t& cell : cells) --cell;
    return cells;
}

// The entry and battle map numbers of a map cell ("enter_battle").
std::pair<int32_t, int32_t> MapPair(SheetReader& s, size_t row, size_t column) {
    // Both entries are indexed without a size check, so IntArrOf has to return two values even
    // after a failed read.
    const std::vector<int32_t> maps = s.IntArrOf(row, column, 2);
    return {maps[0], maps[1]};
}

// Map numbers count pictures from 1.
void RequireMapNumbers(SheetReader& s, int32_t enter, int32_t battle, size_t row, size_t column) {
    if (s.ok() && (enter < 1 || battle < 1)) s.Fail(row, column, "map numbers must be 1 or more");
}

// A modifier entry (its id in idRow, its values in the row below): an id the battle
// knows, and the values its queries read (first aid reads a threshold and a heal).
void RequireModifiers(SheetReader& s, const std::vector<int32_t>& ids,
                      const std::vector<std::vector<float>>& values, size_t idRow) {
    // Entry i sits in column i + 1, with its values one row below the id. With idRow 17, an id of
    // 13 in column 2 whose values cell holds one number fails at row 18, column 2, because 13
    // needs two. The second ok() test keeps an id already refused by the range check from being
    // judged on its values too.
    constexpr int32_t kFirstAid = 13;
    for (size_t i = 0; i < ids.size() && i < values.size() && s.ok(); ++i) {
        s.RequireRange(ids[i], 1, 14, idRow, i + 1, "a modifier id");
        const size_t need = ids[i] == kFirstAid ? 2 : 1;
        if (s.ok() && values[i].size() < need)
            s.Fail(idRow + 1, i + 1,
                   "the modifier needs " + std::to_string(need) + " value" + (need > 1 ? "s" : ""));
    }
}

// Every modifier of the lists has its description in "每日挑战词条".
void RequireDescribed(SheetReader& s, const std::vector<int32_t>& ids,
                      const engine::OrderedMap<int32_t, std::string>& described, size_t idRow) {
    for (size_t i = 0; i < ids.size() && s.ok(); ++i)
        if (described.find(ids[i]) == described.end())
            s.Fail(idRow, i + 1, "the modifier has no entry in sheet 每日挑战词条");
}

}  // namespace

// Fills a local table and moves it to MoneyManager only when the reader is still ok, so a bad
// sheet leaves the manager's data as it was. The other loaders here follow the same pattern.
bool GameDataManager::InitMoneyData() {
    using M = MoneyTable;
    SheetReader s(Book(), "货币", loadError_);
    MoneyTable table;
    s.ReadRecords(table, s.Count(), Row(1, &M::rewardTypeArr), Row(2, &M::rewardRateArr),
                  Row(3, &M::rewardGoldValue), Row(4, &M::rewardGemValue),
                  Row(5, &M::rewardDescribe));
    s.RequireUnique(table.rewardTypeArr, 1);
    if (!s.ok()) return false;
    MoneyManager::Instance()->InitData(std::move(table));
    return true;
}

bool GameDataManager::InitTiliData() {
    using T = TiliTable;
    SheetReader s(Book(), "体力", loadError_);
    TiliTable table;
    s.ReadCells(table, At(0, 1, &T::baseTiliMax), At(1, 1, &T::perBattleTili),
                At(2, 1, &T::tiliReviveTime));
    table.gemPrice = static_cast<float>(s.Int(3, 1));  // a whole number of gems
    s.ReadCells(table, At(4, 1, &T::gemTiliCount), At(5, 1, &T::gemCountDaily),
                At(6, 1, &T::adTiliCount), At(7, 1, &T::adCountDaily));
    // Regeneration and its catch-up divide by the seconds per point.
    if (s.ok() && table.tiliReviveTime <= 0)
        s.Fail(2, 1, "the seconds per stamina point must be positive");
    if (!s.ok()) return false;
    TiliManager::Instance()->InitData(table);
    return true;
}

// Reads one chapter per column. Every list in the table gets one entry per column, so index c - 1
// means the same chapter in all of them; a new list has to be filled in this loop as well.
bool GameDataManager::InitZhangjieData() {
    using Z = ZhangjieTable;
    SheetReader s(Book(), "关卡", loadError_);
    ZhangjieTable table;
    if (s.ok() && s.Count() < 1) s.Fail(0, 1, "needs at least one chapter");
    for (size_t c = 1; s.More(c, s.Count()); ++c) {
        // back() below is this chapter's entry only because ReadRecord appends one value per
        // field, so this read has to come before the checks.
        s.ReadRecord(table, c, Row(2, &Z::zhangjieNameList), Row(3, &Z::zhangjieWaveList),
                     Row(4, &Z::zhangjieRewardLevelList));
        // The reward divides by the wave count; the box waves key the claims.
        if (s.ok() && table.zhangjieWaveList.back() < 1) s.Fail(3, c, "needs at least one wave");
        RequireBoxWaves(s, table.zhangjieRewardLevelList.back(), table.zhangjieWaveList.back(), 4,
                        c);
        table.zhangjieRewardList.push_back(
            {s.StrIntDic(5, c), s.StrIntDic(6, c), s.StrIntDic(7, c)});
        s.ReadRecord(table, c, Row(8, &Z::battleEquipShopTypeWeightList));
        RequireTypeWeights(s, table.battleEquipShopTypeWeightList.back(), 8, c);
        const auto [enter, battle] = MapPair(s, 9, c);
        RequireMapNumbers(s, enter, battle, 9, c);
        table.zhangjieEnterMapIndexList.push_back(enter);
        table.zhangjieMapIndexList.push_back(battle);
        // Exactly the chapter's wave count of rows, so its count and its list agree.
        const int32_t waveCount = table.zhangjieWaveList.back();
        WaveList chapter;
        // w counts from 0 for the row offset while More takes a count from 1: with 3 waves, w goes
        // from 0 to 2 and rows 10 to 12 are read.
        for (size_t w = 0; s.More(w + 1, waveCount); ++w)
            chapter.push_back(s.StringArr(10 + w, c, "+"));
        table.zhangjieEnemyInfoList.push_back(std::move(chapter));
    }
    if (!s.ok()) return false;
    ZhangjieManager::Instance()->InitData(std::move(table));
    return true;
}

// Fills one ShopTable from three sheets: the daily sale, three parameters and the shop itself. All
// three readers are built on the same loadError_, and the shop reader's ok() is the one test
// before the table is handed over.
bool GameDataManager::InitShopData() {
    using S = ShopTable;
    using D = dailySaleData;
    ShopTable table;
    SheetReader daily(Book(), "每日商店", loadError_);
    daily.ReadCells(table, At(0, 1, &S::freeGemMaxAdCount), At(1, 1, &S::freeGemMaxAdCd),
                    At(2, 1, &S::freeGemRewardCount));
    // Ten rows per sale slot from row 4; the tenth row of a block is free.
    const int32_t slotCount = daily.Int(3, 1);
    for (size_t k = 0; daily.More(k + 1, slotCount); ++k) {
        // Slot k = 1 starts at row 14: row 14 holds its number of entries, rows 15 to 22 the
        // lists, and row 23 stays unread.
        const size_t at = 10 * k + 4;
        dailySaleData sale;
        daily.ReadRecords(
            sale, daily.Int(at, 1), Row(at + 1, &D::saleType), Row(at + 2, &D::saleWeight),
            Row(at + 3, &D::saleCountList), Row(at + 4, &D::saleCountWeightList),
            Row(at + 5, &D::salePriceTypeList, "_"), Row(at + 6, &D::salePriceTypeWeightList),
            Row(at + 7, &D::saleDiscountList), Row(at + 8, &D::saleDiscountWeightList));
        RequireDailySaleSlot(daily, sale, at);
        table.dailySaleDataList.push_back(std::move(sale));
    }
    SheetReader params(Book(), "公式与参数", loadError_);
    params.ReadCells(table, At(2, 22, &S::minFragExtraWeight), At(13, 1, &S::adTicketPkgCountParam),
                     At(14, 1, &S::adTicketPkgWeightParam));
    SheetReader shop(Book(), "商城", loadError_);
    const int32_t boxCount = shop.Int(0, 1);
    RequireBoxCount(shop, boxCount);
    shop.ReadRecords(table, boxCount, Row(1, &S::boxNameList), Row(2, &S::freeDrawTimeList),
                     Row(3, &S::drawPriceList));
    // Level rows start at row 4 and this count sits in row 14, so rows 4 to 13 leave room for ten
    // levels.
    const int32_t levelCount = shop.Int(14, 1);
    RequireDrawLevelCount(shop, levelCount);
    for (size_t b = 1; shop.More(b, boxCount); ++b) {
        // Ends up as drawRewardList[box][level], both from 0: column 2, row 6 becomes [1][2].
        std::vector<std::vector<int32_t>> levels;
        for (size_t l = 0; shop.More(l + 1, levelCount); ++l) {
            levels.push_back(shop.IntArr(4 + l, b));
            RequireDrawContents(shop, levels.back(), 4 + l, b);
        }
        table.drawRewardList.push_back(std::move(levels));
    }
    shop.ReadRecords(table, levelCount, Row(16, &S::drawLevelExpList));
    RequireDrawLevelNeeds(shop, table.drawLevelExpList);
    shop.ReadRecords(table, 3, Row(17, &S::goldShopCountList), Row(18, &S::goldShopDiscountList));
    shop.ReadCells(table, At(19, 1, &S::goldAdMaxCount));
    if (!shop.ok()) return false;
    ShopManager::Instance()->InitData(std::move(table));
    return true;
}

// Builds the daily and the gold challenge tables together, because the monster sheet at the end
// feeds both. The description sheet also adds to the daily table after its own sheet is done, so
// neither table can be handed to DungeonManager before the last reader has been tested.
bool GameDataManager::InitDungeonData() {
    DungeonManager* dungeon = DungeonManager::Instance();
    // The daily challenge ("每日挑战"): per-box values in columns 1 to 4, per-map values too.
    using D = DailyChallengeTable;
    DailyChallengeTable dcTable;
    SheetReader dc(Book(), "每日挑战", loadError_);
    dc.ReadCells(dcTable, At(0, 1, &D::dcLevelParam_wave), At(1, 1, &D::dcLevelParam_initLevel));
    for (size_t box = 1; box <= 4; ++box) {
        dc.ReadRecord(dcTable, box, Row(4, &D::dcTreasureNeedJifen));
        std::vector<std::vector<int32_t>> rules;  // gold, gems, random fragments of rate 1 to 3
        // Rows 7 to 11 become indexes 0 to 4, so a rule's position tells its kind: 0 for gold, 1
        // for gems, 2 to 4 for fragments.
        for (size_t r = 7; r <= 11; ++r) rules.push_back(dc.IntArr(r, box));
        dcTable.dcTreasureRewardList.push_back(std::move(rules));
    }
    // The points bar runs from the first box's need to the fourth's.
    if (dc.ok() && dcTable.dcTreasureNeedJifen[3] <= dcTable.dcTreasureNeedJifen[0])
        dc.Fail(4, 4, "the fourth box must need more points than the first");
    dc.ReadCells(dcTable, At(13, 1, &D::dcEnemyJifen), At(14, 1, &D::dcBossJifen));
    // The two counts set how many columns the bonus rows 17 and 18 and the handicap rows 19 and 20
    // take, so they are read and checked first.
    const std::vector<int32_t> buffCounts = dc.IntArrOf(15, 1, 2);  // bonuses, handicaps
    // Every day takes one bonus and one handicap.
    if (dc.ok() && (buffCounts[0] < 1 || buffCounts[1] < 1))
        dc.Fail(15, 1, "needs at least one bonus and one handicap entry");
    dc.ReadRecords(dcTable, buffCounts[0], Row(17, &D::dcUpBuffIndexList),
                   Row(18, &D::dcUpBuffValueList));
    dc.ReadRecords(dcTable, buffCounts[1], Row(19, &D::dcDownBuffIndexList),
                   Row(20, &D::dcDownBuffValueList));
    // Only the id row is passed; the values are taken to be in the next one, 18 and 20, when an
    // error position is given. Moving a value row away from its ids would make those positions
    // wrong.
    RequireModifiers(dc, dcTable.dcUpBuffIndexList, dcTable.dcUpBuffValueList, 17);
    RequireModifiers(dc, dcTable.dcDownBuffIndexList, dcTable.dcDownBuffValueList, 19);
    dc.ReadCells(dcTable, At(21, 1, &D::dcShopTypeWeight));
    RequireTypeWeights(dc, dcTable.dcShopTypeWeight, 21, 1);
    for (size_t m = 1; m <= 4; ++m) {
        const auto [enter, battle] = MapPair(dc, 23, m);
        RequireMapNumbers(dc, enter, battle, 23, m);
        dcTable.dcMapEnterIndex.push_back(enter);
        dcTable.dcMapBattleIndex.push_back(battle);
        WaveList waves;
        // The daily challenge reads ten waves for each map, rows 24 to 33. RequireWaveGroups is
        // given 24, the row of the first wave.
        for (size_t w = 0; w < 10; ++w) waves.push_back(dc.StringArr(24 + w, m, "+"));
        RequireWaveGroups(dc, waves, 24, m);
        dcTable.dcEnemyInfoList.push_back(std::move(waves));
    }
    dc.ReadCells(dcTable, At(35, 1, &D::dcNoSpList), At(36, 1, &D::maxDailyChallengeCount_free),
                 At(37, 1, &D::maxDailyChallengeCount_ad), At(38, 1, &D::dailyChallangeUnlockLevel),
                 At(39, 1, &D::enterNeedTili), At(40, 1, &D::freeRollCount),
                 At(41, 1, &D::baseBagIndex));
    // The check has to see the sheet's numbers, so it comes before the shift to 0-based; the other
    // way round each cell would be judged one too low.
    dc.RequireList(dcTable.baseBagIndex, 41, 1, boardslots::kStartingBag);
    dcTable.baseBagIndex = ZeroBased(std::move(dcTable.baseBagIndex));
    dc.ReadKeyedRecords(dc.Int(42, 1), 43, [&](int32_t key, size_t c) {
        // Unlike the starting bag, these slots are stored as the sheet numbers them, without the
        // shift to 0-based.
        std::vector<int32_t> closed = dc.IntArr(44, c);
        dc.RequireList(closed, 44, c, boardslots::kClosedSlots);
        dcTable.maxBagNoIndexDic.insert(key, std::move(closed));
    });
    dc.ReadCells(dcTable, At(45, 1, &D::dcInitSilverCount));

    // The gold challenge ("一站到底"): per-map values in columns 1 to its map count.
    using G = GoldChallengeTable;
    GoldChallengeTable goldTable;
    SheetReader gold(Book(), "一站到底", loadError_);
    gold.ReadCells(goldTable, At(0, 1, &G::goldShopTypeWeight), At(1, 1, &G::goldMapTotalCount));
    RequireTypeWeights(gold, goldTable.goldShopTypeWeight, 0, 1);
    if (gold.ok() && goldTable.goldMapTotalCount < 1) gold.Fail(1, 1, "needs at least one map");
    for (size_t m = 1; gold.More(m, goldTable.goldMapTotalCount); ++m) {
        const auto [enter, battle] = MapPair(gold, 3, m);
        RequireMapNumbers(gold, enter, battle, 3, m);
        goldTable.goldMapEnterIndex.push_back(enter);
        goldTable.goldMapBattleIndex.push_back(battle);
        // Wrapped as a list of one wave, so RequireWaveGroups can check it in the same form as the
        // ten daily waves.
        goldTable.goldEnemyInfoList.push_back({gold.StringArr(4, m, "+")});  // the map's only wave
        RequireWaveGroups(gold, goldTable.goldEnemyInfoList.back(), 4, m);
    }
    gold.ReadCells(goldTable, At(5, 1, &G::maxGoldChallengeCount_free),
                   At(6, 1, &G::maxGoldChallengeCount_ad), At(7, 1, &G::goldChallangeUnlockLevel),
                   At(8, 1, &G::enterGoldNeedTili), At(9, 1, &G::freeRollCount_gold),
                   At(10, 1, &G::baseBagIndex_gold), At(11, 1, &G::goldInitSilverCount),
                   At(12, 1, &G::goldClgMaxTime), At(13, 1, &G::goldClgMinEnemyCount),
                   At(15, 1, &G::goldClgRewardParam), At(16, 1, &G::goldClgMaxSilverAdCount));
    // The run's monster count divides by its length.
    if (gold.ok() && goldTable.goldClgMaxTime < 1)
        gold.Fail(12, 1, "the run must last at least one second");
    gold.RequireList(goldTable.baseBagIndex_gold, 10, 1, boardslots::kStartingBag);
    goldTable.baseBagIndex_gold = ZeroBased(std::move(goldTable.baseBagIndex_gold));

    // The modifier texts ("每日挑战词条"), by modifier id.
    SheetReader words(Book(), "每日挑战词条", loadError_);
    // The id in row 1 keys both dictionaries: the text from row 3, the value types from row 4.
    // RequireDescribed needs the texts complete, so this sheet is read before the two calls below.
    words.ReadKeyedRecords(words.Count(), 1, [&](int32_t id, size_t c) {
        dcTable.dcBuffDescribeDic.insert(id, words.Text(3, c));
        dcTable.dcBuffValueTypeDic.insert(id, words.IntArr(4, c));
    });
    // Reported through dc, since the cell to point at is the id in row 17 or 19 of the daily
    // sheet, not one in the description sheet.
    RequireDescribed(dc, dcTable.dcUpBuffIndexList, dcTable.dcBuffDescribeDic, 17);
    RequireDescribed(dc, dcTable.dcDownBuffIndexList, dcTable.dcBuffDescribeDic, 19);

    // Points per monster kind: row 13 for the daily challenge, row 15 for the gold one.
    SheetReader monsters(Book(), "怪物", loadError_);
    for (size_t c = 1; monsters.More(c, monsters.Count()); ++c) {
        monsters.ReadRecord(dcTable, c, Row(13, &D::enemyJifenArr));
        monsters.ReadRecord(goldTable, c, Row(15, &G::enemyGoldJifenArr));
    }
    // The four readers share loadError_, and this is the only return on failure in the function.
    if (!monsters.ok()) return false;

    dungeon->InitData(std::move(dcTable));
    dungeon->InitGoldData(std::move(goldTable));
    return true;
}
bool GameDataManager::InitNewComerRewardData() {
    SheetReader s(Book(), "新人闯关礼", loadError_);
    engine::OrderedMap<int32_t, std::string> rewards;
    s.ReadKeyedRecords(s.Count(), 1, [&](int32_t chapter, size_t c) {
        // One reward a chapter: a reward key and a whole count of at least 1.
        const std::string reward = s.Text(2, c);
        // Splits at the first underscore: "gem_50" gives the count "50". Without an underscore the
        // count is empty, and "a_b_3" leaves "b_3", which is not a number; both are refused.
        const size_t under = reward.find('_');
        const std::string count = under == std::string::npos ? "" : reward.substr(under + 1);
        int64_t n = 0;
        // Parsing stops at the first character that is not part of the number, so end has to reach
        // the end of the text: "5x" gives 5 but is refused. The 64-bit n lets 3000000000 parse and
        // then fail against INT32_MAX.
        auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
        if (s.ok() && (under == 0 || count.empty() || ec != std::errc() ||
                       end != count.data() + count.size() || n < 1 || n > INT32_MAX))
            s.Fail(2, c, "a reward is a name, \"_\" and a whole count of at least 1");
        // Runs even for a refused reward; the ok() test below then drops the whole map.
        rewards.insert(chapter, reward);
    });
    const int32_t days = s.Int(3, 1);
    if (s.ok() && days < 0) s.Fail(3, 1, "the event cannot last fewer than 0 days");
    if (!s.ok()) return false;
    NewcomerManager::Instance()->InitData(std::move(rewards), days);
    return true;
}

}  // namespace game
