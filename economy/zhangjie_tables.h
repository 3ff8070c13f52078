#pragma once
// The chapters as sheet "关卡" gives them, indexed by chapter - 1.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"

namespace game {

struct ZhangjieTable {
    using WaveList = std::vector<std::vector<std::string>>;  // per wave, its group strings

    std::vector<std::string> zhangjieNameList;
    std::vector<int32_t> zhangjieWaveList;
    std::vector<std::vector<int32_t>> zhangjieRewardLevelList;
    std::vector<std::vector<engine::OrderedMap<std::string, int32_t>>> zhangjieRewardList;
    std::vector<std::vector<float>> battleEquipShopTypeWeightList;  // pieces, bags, bag pieces
    std::vector<int32_t> zhangjieMapIndexList, zhangjieEnterMapIndexList;  // 1-based
    std::vector<WaveList> zhangjieEnemyInfoList;
};

}  // namespace game
