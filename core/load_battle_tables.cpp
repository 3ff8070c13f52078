// Loaders of the battle sheets: the battle tuning and the monster table.
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "core/game_data_manager.h"
#include "core/sheet_reader.h"
#include "economy/shop_manager.h"
#include "economy/zhangjie_manager.h"

namespace game {

bool GameDataManager::InitBattleData() {
    SheetReader bags(Book(), "背包扩充", loadError_);
    std::vector<int32_t> bagRates;
    std::vector<float> bagWeights;
    for (size_t c = 1; bags.More(c, bags.Count()); ++c) {
        bagRates.push_back(bags.Int(3, c));
        bagWeights.push_back(bags.Float(4, c));
    }
    // Row 2 of "公式与参数" holds one value per column.
    SheetReader p(Book(), "公式与参数", loadError_);
    const float enemyHpParam = p.Float(2, 1), enemyAtkParam = p.Float(2, 2);
    const float equipExtraWeightParam = p.Float(2, 3);
    const int32_t doubleSettleCountParam = p.Int(2, 4), tianfuRefreshCountParam = p.Int(2, 5);
    const float refreshPrice = p.Float(2, 6), waveReward = p.Float(2, 7);
    const int32_t goodsBaseCount = p.Int(2, 8);
    const float maxShieldRate = p.Float(2, 9), playerMaxHp = p.Float(2, 10);
    const int32_t baodiBag = p.Int(2, 11);
    const int32_t maxRaidCount = p.Int(2, 12), gaojiAdNeedCount = p.Int(2, 13);
    const int32_t maxDailyRefreshCount = p.Int(2, 14);
    const int32_t getAllCount = p.Int(2, 15), silverAdCount = p.Int(2, 16);
    // Gold, random fragments of rates 1 to 3, meat.
    std::vector<std::vector<int32_t>> settleRewards;
    for (size_t r = 7; r <= 11; ++r) settleRewards.push_back(p.IntArr(r, 1));
    const int32_t doubleSpeedAds = p.Int(2, 24);
    std::vector<float> lv2Weights = p.FloatArr(12, 2), lv3Weights = p.FloatArr(15, 2);
    SheetReader levels(Book(), "局内升级", loadError_);
    std::vector<float> expList, rateWeights;
    for (size_t c = 1; levels.More(c, levels.Count()); ++c) expList.push_back(levels.Float(2, c));
    for (size_t c = 1; c <= 3; ++c) rateWeights.push_back(levels.Float(4, c));
    if (!levels.ok()) return false;
    BattleManager::Instance()->InitData(
        std::move(bagRates), std::move(bagWeights), enemyHpParam, enemyAtkParam,
        equipExtraWeightParam, doubleSettleCountParam, tianfuRefreshCountParam, refreshPrice,
        waveReward, goodsBaseCount, maxShieldRate, std::move(expList), std::move(rateWeights),
        playerMaxHp, std::move(settleRewards), baodiBag, getAllCount, silverAdCount, doubleSpeedAds,
        std::move(lv2Weights), std::move(lv3Weights));
    ZhangjieManager::Instance()->maxRaidCount = maxRaidCount;
    ShopManager::Instance()->gaojiAdNeedCount = gaojiAdNeedCount;
    ShopManager::Instance()->maxDailyRefreshCount = maxDailyRefreshCount;
    return true;
}

bool GameDataManager::InitEnemyData() {
    SheetReader s(Book(), "怪物", loadError_);
    const int32_t count = s.Count();
    SheetReader params(Book(), "公式与参数", loadError_);
    const float bossJituiReduce = params.Float(2, 21);
    SheetReader traits(Book(), "怪物特性", loadError_);
    std::string xuerenSkillDes = traits.Text(3, 12);
    std::vector<std::string> names;
    std::vector<float> health, attack, atkDistance, moveSpeed, atkSpeed, exp, nationExp;
    std::vector<int32_t> types, atkTypes, nengLiang;
    std::vector<std::vector<std::string>> sps;
    std::vector<std::vector<std::vector<float>>> spParams;
    for (size_t c = 1; s.More(c, count); ++c) {
        names.push_back(s.Text(2, c));
        health.push_back(s.Float(3, c));
        attack.push_back(s.Float(4, c));
        atkDistance.push_back(s.Float(5, c));
        moveSpeed.push_back(s.Float(6, c));
        atkSpeed.push_back(s.Float(7, c));
        types.push_back(s.Int(8, c));
        atkTypes.push_back(s.Int(9, c));
        sps.push_back(s.StringArr(10, c, "+"));
        spParams.push_back(s.FloatListArr(11, c));
        exp.push_back(s.Float(12, c));
        nationExp.push_back(s.Float(16, c));
        nengLiang.push_back(s.Int(14, c));
    }
    s.RequireUnique(names, 2);
    if (!s.ok()) return false;
    if (!EnemyManager::Instance()->InitData(
            std::move(names), std::move(health), std::move(attack), std::move(atkDistance),
            std::move(moveSpeed), std::move(atkSpeed), std::move(types), std::move(atkTypes),
            std::move(sps), std::move(spParams), std::move(exp), std::move(nationExp),
            std::move(nengLiang), bossJituiReduce, std::move(xuerenSkillDes))) {
        loadError_ = "the monster table refused sheet \"怪物\"";
        return false;
    }
    return true;
}

}  // namespace game
