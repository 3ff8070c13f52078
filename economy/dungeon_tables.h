#pragma once
// The two challenges' tables as the workbook gives them: the daily challenge (sheet
// "每日挑战", its modifier texts of "每日挑战词条" and the points of "怪物" row 13) and
// the gold challenge (sheet "一站到底" and the points of "怪物" row 15). Bag cells are
// 0-based.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"

namespace game {

struct DailyChallengeTable {
    using WaveList = std::vector<std::vector<std::string>>;  // per wave, its group strings

    std::vector<int32_t> dcLevelParam_wave;
    std::vector<float> dcLevelParam_initLevel;
    std::vector<int32_t> dcTreasureNeedJifen;
    // Per box, five rules [start, step, base, increment] for "金币", "钻石" and the
    // three random fragment kinds.
    std::vector<std::vector<std::vector<int32_t>>> dcTreasureRewardList;
    int32_t dcEnemyJifen = 0, dcBossJifen = 0;  // kept; points come from enemyJifenArr
    std::vector<float> dcShopTypeWeight;
    std::vector<int32_t> dcMapEnterIndex, dcMapBattleIndex;
    std::vector<WaveList> dcEnemyInfoList;
    std::vector<std::string> dcNoSpList;
    int32_t maxDailyChallengeCount_free = 0, maxDailyChallengeCount_ad = 0;
    int32_t dailyChallangeUnlockLevel = 0;
    int32_t enterNeedTili = 0;
    int32_t freeRollCount = 0;
    std::vector<int32_t> baseBagIndex;
    // Modifiers.
    engine::OrderedMap<int32_t, std::string> dcBuffDescribeDic;
    engine::OrderedMap<int32_t, std::vector<int32_t>> dcBuffValueTypeDic;
    std::vector<int32_t> dcUpBuffIndexList;
    std::vector<std::vector<float>> dcUpBuffValueList;
    std::vector<int32_t> dcDownBuffIndexList;
    std::vector<std::vector<float>> dcDownBuffValueList;
    engine::OrderedMap<int32_t, std::vector<int32_t>> maxBagNoIndexDic;  // 1-based cells
    int32_t dcInitSilverCount = 0;
    std::vector<int32_t> enemyJifenArr;  // points per monster kind
};

struct GoldChallengeTable {
    using WaveList = std::vector<std::vector<std::string>>;

    std::vector<float> goldShopTypeWeight;
    int32_t goldMapTotalCount = 0;
    std::vector<int32_t> goldMapEnterIndex, goldMapBattleIndex;
    std::vector<WaveList> goldEnemyInfoList;
    int32_t maxGoldChallengeCount_free = 0, maxGoldChallengeCount_ad = 0;
    int32_t goldChallangeUnlockLevel = 0;
    int32_t enterGoldNeedTili = 0;
    int32_t freeRollCount_gold = 0;
    std::vector<int32_t> baseBagIndex_gold;
    int32_t goldInitSilverCount = 0;
    std::vector<float> enemyGoldJifenArr;  // points per monster kind
    int32_t goldClgMaxTime = 0;
    int32_t goldClgMinEnemyCount = 0;
    float goldClgRewardParam = 0.f;
    int32_t goldClgMaxSilverAdCount = 0;
};

}  // namespace game
