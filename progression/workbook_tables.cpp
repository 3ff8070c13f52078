// What the equipment and role catalogues keep from the configuration workbook.
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

// Takes the equipment columns by value and moves them into the members, so a caller passing
// temporaries pays for no deep copy. Arguments are matched by position alone: many neighbours
// share a type, such as baseCritList and baseCritDmgList, and swapping two of them still compiles.
// A new column must therefore be added at the same place here, in the declaration and in the call.
bool EquipManager::InitData(
    NameList nameList, NameList describeList, List<int32_t> rateList, List<int32_t> shapeList,
    NameList typeList, NameList targetList, List<List<float>> baseAtkList, List<float> baseCdList,
    List<float> baseCritList, List<float> baseCritDmgList, List<float> baseDistanceList,
    List<List<float>> baseHpList, List<List<float>> baseShieldList,
    List<List<float>> baseHpReviveConstList, List<List<float>> baseHpRevivePercentList,
    List<List<float>> baseShieldReviveConstList, List<List<float>> baseShieldRevivePercentList,
    List<float> baseGoldList, List<float> baseShootSpeedList, List<float> baseAtkRandomList,
    List<float> baseFlyDistanceList, List<List<float>> mergeAtkList, List<List<float>> mergeCdList,
    List<List<float>> mergeHpList, List<List<float>> mergeShieldList,
    List<List<float>> mergeHpReviveConstList, List<List<float>> mergeHpRevivePercentList,
    List<List<float>> mergeShieldReviveConstList, List<List<float>> mergeShieldRevivePercentList,
    List<List<float>> mergeGoldList, List<NameList> baseSpecificList,
    List<List<List<float>>> baseSpecificParamList, List<NameList> specificList,
    List<List<bool>> specificIsInitSpList, List<List<List<int32_t>>> specificPostList,
    List<List<List<float>>> specificParamList, List<List<int32_t>> specificRateList,
    List<int32_t> unlockParamList, List<int32_t> elementList, List<bool> enableShowList,
    List<float> weightList, List<NameList> doubleEquipNameList,
    List<List<int32_t>> doubleEquipElementList, List<List<List<float>>> doubleEquipParamList,
    List<List<float>> doubleSelectImageParamList) {
    // Parameters carry the members' names and hide them, so this-> is required on the left;
    // without it the line would move a parameter onto itself and leave the member unfilled.
    this->nameList = std::move(nameList);
    this->describeList = std::move(describeList);
    this->rateList = std::move(rateList);
    this->shapeList = std::move(shapeList);
    this->typeList = std::move(typeList);
    this->targetList = std::move(targetList);
    // Some columns hold a list per entry and others a single number, as the types show: attack is
    // nested here while the cooldown below is flat. Code reading them has to index accordingly.
    this->baseAtkList = std::move(baseAtkList);
    this->baseCdList = std::move(baseCdList);
    this->baseCritList = std::move(baseCritList);
    this->baseCritDmgList = std::move(baseCritDmgList);
    this->baseDistanceList = std::move(baseDistanceList);
    this->baseHpList = std::move(baseHpList);
    this->baseShieldList = std::move(baseShieldList);
    this->baseHpReviveConstList = std::move(baseHpReviveConstList);
    this->baseHpRevivePercentList = std::move(baseHpRevivePercentList);
    this->baseShieldReviveConstList = std::move(baseShieldReviveConstList);
    this->baseShieldRevivePercentList = std::move(baseShieldRevivePercentList);
    this->baseGoldList = std::move(baseGoldList);
    this->baseShootSpeedList = std::move(baseShootSpeedList);
    this->baseAtkRandomList = std::move(baseAtkRandomList);
    this->baseFlyDistanceList = std::move(baseFlyDistanceList);
    // The merge columns are kept apart from the base ones and nothing is combined at load.
    // Cooldown and gold are nested here although their base columns are flat.
    this->mergeAtkList = std::move(mergeAtkList);
    this->mergeCdList = std::move(mergeCdList);
    this->mergeHpList = std::move(mergeHpList);
    this->mergeShieldList = std::move(mergeShieldList);
    this->mergeHpReviveConstList = std::move(mergeHpReviveConstList);
    this->mergeHpRevivePercentList = std::move(mergeHpRevivePercentList);
    this->mergeShieldReviveConstList = std::move(mergeShieldReviveConstList);
    this->mergeShieldRevivePercentList = std::move(mergeShieldRevivePercentList);
    this->mergeGoldList = std::move(mergeGoldList);
    // Names and parameters travel in separate lists. The parameter list is nested one level
    // deeper, as one name goes with a list of numbers, so a change to one must be matched in the
    // other.
    this->baseSpecificList = std::move(baseSpecificList);
    this->baseSpecificParamList = std::move(baseSpecificParamList);
    // These five lists describe the same traits from different sides and have to stay aligned;
    // dropping an entry from one would shift its meaning against the others.
    this->specificList = std::move(specificList);
    this->specificIsInitSpList = std::move(specificIsInitSpList);
    this->specificPostList = std::move(specificPostList);
    this->specificParamList = std::move(specificParamList);
    this->specificRateList = std::move(specificRateList);
    this->unlockParamList = std::move(unlockParamList);
    this->elementList = std::move(elementList);
    this->enableShowList = std::move(enableShowList);
    this->weightList = std::move(weightList);
    // The names, elements and parameters of the double equipment are likewise parallel lists, to
    // be changed together.
    this->doubleEquipNameList = std::move(doubleEquipNameList);
    this->doubleEquipElementList = std::move(doubleEquipElementList);
    this->doubleEquipParamList = std::move(doubleEquipParamList);
    this->doubleSelectImageParamList = std::move(doubleSelectImageParamList);
    // Has to come last: it takes no arguments and so can work only from the members, which are
    // complete at this point. Its result becomes the result of the load.
    return BuildLookups();
}

// Stores the upgrade data separately from InitData. It neither rebuilds the lookups nor reports a
// result, so a lookup that came to depend on these members would need its own rebuild here.
void EquipManager::InitData2(int32_t equipMaxLevel, List<List<int32_t>> upgradeCostGoldList,
                             List<List<int32_t>> upgradeCostFragList, List<int32_t> showByLevelList,
                             List<int32_t> specificUnlockLevel) {
    this->equipMaxLevel = equipMaxLevel;
    // The gold and fragment costs have the same type and sit side by side, so the compiler will
    // not notice them being exchanged.
    this->upgradeCostGoldList = std::move(upgradeCostGoldList);
    this->upgradeCostFragList = std::move(upgradeCostFragList);
    this->showByLevelList = std::move(showByLevelList);
    this->specificUnlockLevel = std::move(specificUnlockLevel);
}

// The role counterpart of the equipment load: columns are moved into place, then the lookups are
// built. A second call replaces the columns wholesale instead of appending to them.
bool RoleManager::InitData(
    NameList roleNameList, List<int32_t> roleRateList, List<int32_t> unlockNeedFragList,
    List<int32_t> maxLevelList, List<int32_t> maxStarList, List<NameList> levelSpList,
    List<List<Params>> levelSpParamList, List<NameList> starSpList,
    List<List<Params>> starSpParamList, List<List<int32_t>> maxLevelByStarList,
    List<float> baseAtkList, List<float> baseHpList, List<float> levelAtkGrowList,
    List<float> levelHpGrowList, List<float> starAtkGrowList, List<float> starHpGrowList,
    List<Params> levelPriceParamList, List<Params> starPriceParamList, NameList describeList,
    NameList roleSpNameList, NameList roleSpDescribeList, List<List<int32_t>> roleSpParamTypeList,
    int32_t levelAdMaxCount, int32_t starAdMaxCount, int32_t fragCountByAd,
    int32_t enterUnlockZhangjie) {
    // The position in this list is the role index used elsewhere; the role tab reads the quality
    // and fragment columns with it, so those must keep the same order and length.
    this->roleNameList = std::move(roleNameList);
    this->roleRateList = std::move(roleRateList);
    this->unlockNeedFragList = std::move(unlockNeedFragList);
    this->maxLevelList = std::move(maxLevelList);
    this->maxStarList = std::move(maxStarList);
    // Slot k of a role's level traits pairs with slot k of its parameters. By the table's rule,
    // slot 0 opens at level 10 and slot 2 at level 30.
    this->levelSpList = std::move(levelSpList);
    this->levelSpParamList = std::move(levelSpParamList);
    // Slot 0 must exist for a role used in battle, since Sp_UseZhuDongSkill reads it to choose the
    // active skill.
    this->starSpList = std::move(starSpList);
    this->starSpParamList = std::move(starSpParamList);
    this->maxLevelByStarList = std::move(maxLevelByStarList);
    // Six number columns of one type follow each other, base, level growth and star growth, each
    // as attack then health. Keeping that rhythm is the only guard against a silent swap.
    this->baseAtkList = std::move(baseAtkList);
    this->baseHpList = std::move(baseHpList);
    this->levelAtkGrowList = std::move(levelAtkGrowList);
    this->levelHpGrowList = std::move(levelHpGrowList);
    this->starAtkGrowList = std::move(starAtkGrowList);
    this->starHpGrowList = std::move(starHpGrowList);
    this->levelPriceParamList = std::move(levelPriceParamList);
    this->starPriceParamList = std::move(starPriceParamList);
    this->describeList = std::move(describeList);
    // The three trait columns are indexed by trait, not by role, so their length need not match
    // the role columns above.
    this->roleSpNameList = std::move(roleSpNameList);
    this->roleSpDescribeList = std::move(roleSpDescribeList);
    this->roleSpParamTypeList = std::move(roleSpParamTypeList);
    // Plain numbers are copied, as a move would gain nothing. All four are int32_t, so their order
    // in the call matters as well.
    this->levelAdMaxCount = levelAdMaxCount;
    this->starAdMaxCount = starAdMaxCount;
    this->fragCountByAd = fragCountByAd;
    this->enterUnlockZhangjie = enterUnlockZhangjie;
    // Runs after the last assignment for the same reason as in the equipment load, and its bool is
    // passed on unchanged.
    return BuildLookups();
}

}  // namespace game
