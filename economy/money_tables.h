#pragma once
// The reward types as sheet "货币" gives them, one entry per currency or reward key
// in column order.
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct MoneyTable {
    std::vector<std::string> rewardTypeArr;
    std::vector<int32_t> rewardRateArr;  // rarity, from 1
    std::vector<float> rewardGoldValue, rewardGemValue;
    std::vector<std::string> rewardDescribe;
};

}  // namespace game
