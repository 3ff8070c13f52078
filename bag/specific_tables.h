#pragma once
// The trait sheets as the workbook gives them, by trait index (the sheet's column
// order): equipment traits (sheet "装备特性") and common traits (sheet "通用特性").
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct EquipTraitTable {
    std::vector<std::string> equipSpNameList;
    std::vector<std::string> equipSpDescribeList;  // "[1]", "[2]", ... stand for the parameters
    std::vector<std::vector<int32_t>> equipSpParamTypeList;  // 2 shows a parameter as a percentage
    std::vector<float> equipSpWeightList;
};

struct CommonTraitTable {
    std::vector<std::string> commonSpNameList;
    std::vector<std::string> commonSpDescribeList;
    std::vector<std::vector<int32_t>> commonSpRateList;    // the rates it is offered at
    std::vector<std::vector<float>> commonSpParamList;     // value per rate, parallel to the rates
    std::vector<std::vector<float>> commonSpWeightList;    // weight per rate
    std::vector<int32_t> commonSpTypeList;                 // stacking type
    std::vector<int32_t> commonSpParamTypeList;            // display type
    std::vector<float> commonSpMaxList;                    // cap of the sum for stacking type 2
    std::vector<std::vector<int32_t>> commonSpNeedLvList;  // per rate: offered above this level
};

}  // namespace game
