#pragma once
// The battle's tuning as the workbook gives it: the bag pieces of sheet "背包扩充",
// the battle levels of "局内升级" and the battle's cells of "公式与参数".
#include <cstdint>
#include <vector>

namespace game {

struct BattleTuningTable {
    std::vector<int32_t> bagRateList;
    std::vector<float> bagWeightList;           // shop weight of each bag piece
    float enemyHpParam = 0, enemyAtkParam = 0;  // growth per monster level
    float equipExtraWeightParam = 0;
    int32_t doubleSettleCountParam = 0;
    int32_t tianfuRefreshCountParam = 0;
    float equipShopRefreshPriceParam = 0;
    float equipShopGoldWaveRewardParam = 0;
    int32_t equipShopGoodsBaseCountParam = 0;
    float maxHpMaxShieldRateParam = 0;
    std::vector<float> expList;               // experience per battle level
    std::vector<float> tianfuRateWeightList;  // weights of trait rates 1 to 3
    float playerMaxHpParam = 0;
    // Gold, rate 1 to 3 random fragments, meat: start chapter, step, base, increment.
    std::vector<std::vector<int32_t>> settleRewardParamArr;
    int32_t baodiBagParam = 0;
    int32_t tianfuGetAllCountParam = 0;
    int32_t silverAdCountParam = 0;
    int32_t doubleSpeedFreeNeedAdCount = 0;
    std::vector<float> equipLv2WeightParam, equipLv3WeightParam;  // base, waves per step, step
};

}  // namespace game
