#pragma once
// The role catalogue as the workbook gives it: sheet "角色", one entry per role in
// catalogue order, with the role system's cells of "公式与参数" (row 2 columns 17 to
// 20), and the role trait texts of sheet "角色特性".
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct RoleTable {
    using Params = std::vector<float>;

    std::vector<std::string> roleNameList;
    std::vector<int32_t> roleRateList, unlockNeedFragList, maxLevelList, maxStarList;
    std::vector<std::vector<std::string>> levelSpList;  // slot k opens at level 10 x (k + 1)
    std::vector<std::vector<Params>> levelSpParamList;
    // Slot 0 the base trait, slot k opens at star k.
    std::vector<std::vector<std::string>> starSpList;
    std::vector<std::vector<Params>> starSpParamList;
    std::vector<std::vector<int32_t>> maxLevelByStarList;  // level cap by star count
    std::vector<float> baseAtkList, baseHpList, levelAtkGrowList, levelHpGrowList, starAtkGrowList,
        starHpGrowList;
    std::vector<Params> levelPriceParamList, starPriceParamList;  // [p0, p1]
    std::vector<std::string> describeList;
    int32_t levelAdMaxCount = 0, starAdMaxCount = 0, fragCountByAd = 0;
    int32_t enterUnlockZhangjie = 0;  // the role system opens once this chapter is passed
};

struct RoleTraitTable {
    std::vector<std::string> roleSpNameList, roleSpDescribeList;
    std::vector<std::vector<int32_t>> roleSpParamTypeList;
};

}  // namespace game
