// Loaders of the battle sheets: the battle tuning and the monster table.
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "core/game_data_manager.h"
#include "core/monster_trait_checks.h"
#include "core/progress_table_checks.h"
#include "core/sheet_reader.h"
#include "core/shop_weight_checks.h"
#include "core/wave_group_checks.h"
#include "economy/shop_manager.h"
#include "economy/zhangjie_manager.h"

namespace game {

// Two loaders fill the battle tuning and the monster table from the workbook and move them to
// their managers. A loader reads into a local table, checks it and then hands it over, so a
// refused battle sheet leaves the managers untouched. Sheet "公式与参数" serves both loaders, and some
// of its cells go to the chapters and the shop. The monster loader ends with a check that crosses
// sheets: it looks at the wave groups EnemyManager already holds, so the chapters have to be
// loaded before it.
bool GameDataManager::InitBattleData() {
    using B = BattleTuningTable;
    BattleTuningTable table;
    SheetReader bags(Book(), "背包扩充", loadError_);
    bags.ReadRecords(table, bags.Count(), Row(3, &B::bagRateList), Row(4, &B::bagWeightList));
    // Row 2 of "公式与参数" holds one value per column; columns 12 to 14 belong to the
    // chapters and the shop.
    SheetReader p(Book(), "公式与参数", loadError_);
    p.ReadCells(table, At(2, 1, &B::enemyHpParam), At(2, 2, &B::enemyAtkParam),
                At(2, 3, &B::equipExtraWeightParam), At(2, 4, &B::doubleSettleCountParam),
                At(2, 5, &B::tianfuRefreshCountParam), At(2, 6, &B::equipShopRefreshPriceParam),
                At(2, 7, &B::equipShopGoldWaveRewardParam),
                At(2, 8, &B::equipShopGoodsBaseCountParam), At(2, 9, &B::maxHpMaxShieldRateParam),
                At(2, 10, &B::playerMaxHpParam), At(2, 11, &B::baodiBagParam));
    // Held in locals and assigned at the end, so a refused sheet leaves the chapter and shop
    // settings as they were.
    const int32_t maxRaidCount = p.Int(2, 12), gaojiAdNeedCount = p.Int(2, 13);
    const int32_t maxDailyRefreshCount = p.Int(2, 14);
    p.ReadCells(table, At(2, 15, &B::tianfuGetAllCountParam), At(2, 16, &B::silverAdCountParam));
    // Gold, random fragments of rates 1 to 3, meat.
    for (size_t r = 7; r <= 11; ++r) {
        // Entry r - 7 belongs to row r: gold at 0, fragments of rates 1 to 3 at 1 to 3, meat at 4.
        table.settleRewardParamArr.push_back(p.IntArr(r, 1));
        RequireRewardRow(p, table.settleRewardParamArr.back(), r);
    }
    p.ReadCells(table, At(2, 24, &B::doubleSpeedFreeNeedAdCount),
                At(12, 2, &B::equipLv2WeightParam), At(15, 2, &B::equipLv3WeightParam));
    RequireLevelWeights(p, table.equipLv2WeightParam, 12, 2);
    RequireLevelWeights(p, table.equipLv3WeightParam, 15, 2);
    // Counts of the day's or the battle's uses.
    const std::pair<size_t, int64_t> counts[] = {{4, table.doubleSettleCountParam},
                                                 {5, table.tianfuRefreshCountParam},
                                                 {8, table.equipShopGoodsBaseCountParam},
                                                 {11, table.baodiBagParam},
                                                 {12, maxRaidCount},
                                                 {13, gaojiAdNeedCount},
                                                 {14, maxDailyRefreshCount},
                                                 {15, table.tianfuGetAllCountParam},
                                                 {16, table.silverAdCountParam},
                                                 {24, table.doubleSpeedFreeNeedAdCount}};
    // The first number of a pair is the column in row 2, so the message points at the cell.
    for (const auto& [column, value] : counts)
        if (p.ok() && value < 0) p.Fail(2, column, "a count must be 0 or more");
    if (!p.ok()) return false;
    SheetReader levels(Book(), "局内升级", loadError_);
    // An empty list would pass the checks on single entries, so it is refused here.
    if (levels.ok() && levels.Count() < 1) levels.Fail(0, 1, "needs at least one battle level");
    levels.ReadRecords(table, levels.Count(), Row(2, &B::expList));
    // The flag goes with the bound: true asks for above 0, false lets 0 through.
    RequireEach(levels, table.expList, 2, true, "an experience step must be above 0");
    // Three columns, whatever Count() gives, which is the number of battle levels.
    levels.ReadRecords(table, 3, Row(4, &B::tianfuRateWeightList));
    RequireEach(levels, table.tianfuRateWeightList, 4, false, "a rate weight must be 0 or more");
    if (!levels.ok()) return false;
    BattleManager::Instance()->InitData(std::move(table));
    ZhangjieManager::Instance()->maxRaidCount = maxRaidCount;
    ShopManager::Instance()->gaojiAdNeedCount = gaojiAdNeedCount;
    ShopManager::Instance()->maxDailyRefreshCount = maxDailyRefreshCount;
    return true;
}

// The monster table goes to EnemyManager before the wave groups are checked, so a false from that
// last step comes after the hand-over.
bool GameDataManager::InitEnemyData() {
    using E = EnemyTable;
    EnemyTable table;
    SheetReader s(Book(), "怪物", loadError_);
    const int32_t count = s.Count();
    SheetReader params(Book(), "公式与参数", loadError_);
    params.ReadCells(table, At(2, 21, &E::bossJituiReduceValue));
    SheetReader traits(Book(), "怪物特性", loadError_);
    traits.ReadCells(table, At(3, 12, &E::xuerenSkillDes));
    // A Row names its own number, so the order here is free: row 16 stands before row 14.
    s.ReadRecords(table, count, Row(2, &E::enemyNameList), Row(3, &E::enemyHealthList),
                  Row(4, &E::enemyAttackList), Row(5, &E::enemyAtkDistanceList),
                  Row(6, &E::enemyMoveSpeedList), Row(7, &E::enemyAtkSpeedList),
                  Row(8, &E::enemyTypeList), Row(9, &E::enemyAtkTypeList),
                  Row(10, &E::enemySpList, "+"), Row(11, &E::enemySpParamList),
                  Row(12, &E::enemyExpList), Row(16, &E::enemyNationExpList),
                  Row(14, &E::enemySkillNengLiangList));
    s.RequireUnique(table.enemyNameList, 2);
    // Health and the attack pace divide and scale every monster: none may be 0 or less.
    for (size_t i = 0; i < table.enemyHealthList.size() && s.ok(); ++i)
        if (!(table.enemyHealthList[i] > 0)) s.Fail(3, i + 1, "health must be above 0");
    // Entry i stands in column i + 1, because the records begin in column 1.
    for (size_t i = 0; i < table.enemyAtkSpeedList.size() && s.ok(); ++i)
        if (!(table.enemyAtkSpeedList[i] > 0)) s.Fail(7, i + 1, "attack speed must be above 0");
    RequireMonsterTraits(s, table);
    if (!s.ok()) return false;
    if (!Kept(EnemyManager::Instance()->InitData(std::move(table)),
              "the monster table refused sheet \"怪物\""))
        return false;
    // The chapters' waves were read before the monsters; their groups are checked now.
    SheetReader chapters(Book(), "关卡", loadError_);
    // List c belongs to column c + 1 of the chapter sheet.
    const auto& lists = EnemyManager::Instance()->zhangjieEnemyInfoList;
    for (size_t c = 0; c < lists.size() && chapters.ok(); ++c)
        RequireWaveGroups(chapters, lists[c], 10, c + 1);
    return chapters.ok();
}

}  // namespace game
