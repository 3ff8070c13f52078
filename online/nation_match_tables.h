#pragma once
// The national match's tables as sheet "全国大赛" gives them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"

namespace game {

struct NationMatchTable {
    using WaveList = std::vector<std::vector<std::string>>;  // per wave, its group strings

    std::vector<int32_t> nationMapBattleIndex;  // 1-based battle background per map
    std::vector<WaveList> nationEnemyInfoList;  // per map; the last wave is the reward wave
    engine::OrderedMap<int32_t, int32_t> waveRewardDic;  // wave to gems
    int32_t maxNationChallengeCount_free = 0, maxNationChallengeCount_ad = 0;
    int32_t enterUnlockZhangjie = 0;
    int32_t refreshEquipMaxCount = 0;
    std::vector<int32_t> baseBagIndex;  // 0-based bag cells
    int32_t initSilverCount = 0;
    std::vector<float> nationShopTypeWeight;
    std::vector<float> equipLv2WeightParam, equipLv3WeightParam;
    float enemyGemCount = 0.f;  // gems per kill in the reward wave
    std::vector<std::string> buffNameList, buffContentList;
    std::vector<std::vector<float>> buffWeightList;
    std::vector<std::vector<std::vector<float>>> buffParamList;
    std::vector<std::vector<int32_t>> buffParamTypeList;
    std::vector<int32_t> turnShowParamIndexList, turnShowParamSymbolList;
    float avataRate = 0.f;
    std::vector<std::string> nationNoSpList;
    float nationPlayerMaxHp = 0.f;
};

}  // namespace game
