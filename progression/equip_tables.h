#pragma once
// The equipment catalogue as the workbook gives it: sheet "装备", one entry per piece
// in equipment-index order, then the level-up costs of sheet "装备升级".
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct EquipTable {
    template <class T>
    using List = std::vector<T>;
    using NameList = std::vector<std::string>;

    NameList nameList, describeList;
    List<int32_t> rateList, shapeList;
    NameList typeList, targetList;
    List<List<float>> baseAtkList;  // per collection level
    List<float> baseCdList, baseCritList, baseCritDmgList, baseDistanceList;
    List<List<float>> baseHpList, baseShieldList, baseHpReviveConstList, baseShieldReviveConstList,
        baseHpRevivePercentList, baseShieldRevivePercentList;
    List<float> baseGoldList, baseShootSpeedList, baseAtkRandomList, baseFlyDistanceList;
    List<List<float>> mergeAtkList, mergeCdList, mergeHpList, mergeShieldList,  // per merge stage
        mergeHpReviveConstList, mergeHpRevivePercentList, mergeShieldReviveConstList,
        mergeShieldRevivePercentList, mergeGoldList;
    List<NameList> baseSpecificList;
    List<List<List<float>>> baseSpecificParamList;
    List<NameList> specificList;  // trait slots 0 to 8; "无" marks an empty slot
    List<List<bool>> specificIsInitSpList;
    List<List<List<int32_t>>> specificPostList;  // 1-based follow-up slots; {0} none
    List<List<List<float>>> specificParamList;
    List<List<int32_t>> specificRateList;
    List<int32_t> unlockParamList;  // 0 from the start, n by chapter n, -1 by events
    List<int32_t> elementList;
    List<bool> enableShowList;
    List<float> weightList;
    List<NameList> doubleEquipNameList;
    List<List<int32_t>> doubleEquipElementList;
    List<List<List<float>>> doubleEquipParamList;
    List<List<float>> doubleSelectImageParamList;
};

// Sheet "装备升级", by level from 0 to the top level, and the slot unlock levels
// ("公式与参数" row 2 column 23).
struct EquipUpgradeTable {
    int32_t equipMaxLevel = 0;
    std::vector<std::vector<int32_t>> upgradeCostGoldList,
        upgradeCostFragList;  // [level][quality - 1]
    std::vector<int32_t> showByLevelList;
    std::vector<int32_t> specificUnlockLevel;
};

}  // namespace game
