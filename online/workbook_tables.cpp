// What the national match keeps from the configuration workbook.
#include "online/nation_match_manager.h"

namespace game {

// Takes the lists by value and moves them into the members, so a caller that moves its own lists
// in pays for no copy. Arguments are matched by position alone: four int32_t limits stand in a
// row, as do three float lists, and swapping two of them still compiles. A second call replaces
// every value set here instead of adding to it.
bool NationMatchManager::InitData(
    std::vector<int32_t> nationMapBattleIndex, std::vector<WaveList> nationEnemyInfoList,
    engine::OrderedMap<int32_t, int32_t> waveRewardDic, int32_t maxNationChallengeCount_free,
    int32_t maxNationChallengeCount_ad, int32_t enterUnlockZhangjie, int32_t refreshEquipMaxCount,
    std::vector<int32_t> baseBagIndex, int32_t initSilverCount,
    std::vector<float> nationShopTypeWeight, std::vector<float> equipLv2WeightParam,
    std::vector<float> equipLv3WeightParam, float enemyGemCount,
    std::vector<std::string> buffNameList, std::vector<std::string> buffContentList,
    std::vector<std::vector<float>> buffWeightList,
    std::vector<std::vector<std::vector<float>>> buffParamList,
    std::vector<std::vector<int32_t>> buffParamTypeList,
    std::vector<int32_t> turnShowParamIndexList, std::vector<int32_t> turnShowParamSymbolList,
    float avataRate, std::vector<std::string> nationNoSpList, float nationPlayerMaxHp) {
    // The parameters share the members' names, so `this->` is required: without it the line would
    // assign the parameter to itself and leave the member as it was.
    this->nationMapBattleIndex = std::move(nationMapBattleIndex);
    this->nationEnemyInfoList = std::move(nationEnemyInfoList);
    this->waveRewardDic = std::move(waveRewardDic);
    this->maxNationChallengeCount_free = maxNationChallengeCount_free;
    this->maxNationChallengeCount_ad = maxNationChallengeCount_ad;
    this->enterUnlockZhangjie = enterUnlockZhangjie;
    this->refreshEquipMaxCount = refreshEquipMaxCount;
    this->baseBagIndex = std::move(baseBagIndex);
    this->initSilverCount = initSilverCount;
    this->nationShopTypeWeight = std::move(nationShopTypeWeight);
    this->equipLv2WeightParam = std::move(equipLv2WeightParam);
    this->equipLv3WeightParam = std::move(equipLv3WeightParam);
    this->enemyGemCount = enemyGemCount;
    this->buffNameList = std::move(buffNameList);
    this->buffContentList = std::move(buffContentList);
    this->buffWeightList = std::move(buffWeightList);
    this->buffParamList = std::move(buffParamList);
    this->buffParamTypeList = std::move(buffParamTypeList);
    this->turnShowParamIndexList = std::move(turnShowParamIndexList);
    this->turnShowParamSymbolList = std::move(turnShowParamSymbolList);
    this->avataRate = avataRate;
    this->nationNoSpList = std::move(nationNoSpList);
    this->nationPlayerMaxHp = nationPlayerMaxHp;
    // Must stay last, since the moved lists are now to be read from the members. Its result is the
    // caller's answer; on false the new values remain in place, as nothing here restores the old
    // ones.
    return BuildLookups();
}

}  // namespace game
