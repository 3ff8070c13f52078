// What the economy managers keep from the configuration workbook: each receiver
// stores the lists its loader hands over, as they are.
#include <algorithm>

#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"

namespace game {

namespace {

// The scene-set picture at index, or none when the scene lists fewer.
std::string PictureAt(const std::vector<std::string>& pictures, int64_t index) {
    // Both ends are checked: with 4 pictures, indexes 0 to 3 give a picture, while -1 and 4 give
    // an empty string.
    return index >= 0 && static_cast<size_t>(index) < pictures.size()
               ? pictures[static_cast<size_t>(index)]
               : std::string();
}

}  // namespace

// Turns five parallel columns, one row per reward type, into dictionaries keyed by the type name.
// The pictures are looked up while this runs, so rewardSpriteArr and rewardBgSpriteArr must be
// filled beforehand; filling them later does not change the dictionaries.
void MoneyManager::InitData(std::vector<std::string> rewardTypeArr,
                            std::vector<int32_t> rewardRateArr, std::vector<float> rewardGoldValue,
                            std::vector<float> rewardGemValue,
                            std::vector<std::string> rewardDescribe) {
    // Emptied first, so that a type dropped from the sheet does not survive a second load.
    rewardSpritesDic.clear();
    rewardSpriteBgDic.clear();
    rewardGoldValueDic.clear();
    rewardGemValueDic.clear();
    rewardDescribeDic.clear();
    // The shortest column sets the row count, which keeps each index below in range. Lengths of
    // 10, 10, 9, 10 and 10 give 9 rows, and the tenth type is left out without a log line.
    const size_t n = std::min({rewardTypeArr.size(), rewardRateArr.size(), rewardGoldValue.size(),
                               rewardGemValue.size(), rewardDescribe.size()});
    for (size_t i = 0; i < n; ++i) {
        // A reference into rewardTypeArr, which therefore must not be moved from while the row's
        // inserts still use the key.
        const std::string& key = rewardTypeArr[i];
        // The picture goes by row number, so the scene's list has to follow the order of the
        // sheet's rows. Reordering one without the other gives types the wrong picture.
        rewardSpritesDic.insert(key, PictureAt(rewardSpriteArr, static_cast<int64_t>(i)));
        // Rates count from 1: rate 3 takes entry 2 of the backgrounds, and rate 0 becomes index -1
        // and gives no picture. The subtraction is done in 64 bits so that it cannot overflow.
        rewardSpriteBgDic.insert(key, PictureAt(rewardBgSpriteArr, int64_t{rewardRateArr[i]} - 1));
        rewardGoldValueDic.insert(key, rewardGoldValue[i]);
        rewardGemValueDic.insert(key, rewardGemValue[i]);
        // The text can be moved out because the column is this method's own copy and each row is
        // read once.
        rewardDescribeDic.insert(key, std::move(rewardDescribe[i]));
    }
}

// Stores the stamina settings without checking them; a tiliReviveTime of 0 is kept here and only
// rejected in OfflineRevive. The saved remaining counts and a running countdown are not touched,
// so a new interval takes effect when the next full countdown starts.
void TiliManager::InitData(int32_t tiliMax, int32_t perBattleTili, int32_t tiliReviveTime,
                           float gemPrice, int32_t gemTiliCount, int32_t gemCountDaily,
                           int32_t adTiliCount, int32_t adCountDaily) {
    baseTiliMax = tiliMax;
    // From here on the parameters carry the fields' names and hide them. Without this-> the line
    // would assign the parameter to itself and leave the field unchanged.
    this->perBattleTili = perBattleTili;
    this->tiliReviveTime = tiliReviveTime;
    this->gemPrice = gemPrice;
    this->gemTiliCount = gemTiliCount;
    this->gemCountDaily = gemCountDaily;
    this->adTiliCount = adTiliCount;
    this->adCountDaily = adCountDaily;
}

// Takes over the chapter lists whole, with no check that they have equal lengths. This has to
// happen before ZhangjieManager::Init, which limits the saved progress by these lists. The two map
// index lists are neighbours of the same type, so swapping them in a call would still compile.
void ZhangjieManager::InitData(
    std::vector<std::string> zhangjieNameList, std::vector<int32_t> zhangjieWaveList,
    std::vector<std::vector<int32_t>> zhangjieRewardLevelList,
    std::vector<std::vector<engine::OrderedMap<std::string, int32_t>>> zhangjieRewardList,
    std::vector<std::vector<float>> battleEquipShopTypeWeightList,
    std::vector<int32_t> zhangjieMapIndexList, std::vector<int32_t> zhangjieEnterMapIndexList,
    std::vector<WaveList> zhangjieEnemyInfoList) {
    this->zhangjieNameList = std::move(zhangjieNameList);
    // The size of this list is the chapter count used throughout the manager, and entry i holds
    // the number of waves of chapter i + 1.
    this->zhangjieWaveList = std::move(zhangjieWaveList);
    this->zhangjieRewardLevelList = std::move(zhangjieRewardLevelList);
    this->zhangjieRewardList = std::move(zhangjieRewardList);
    this->battleEquipShopTypeWeightList = std::move(battleEquipShopTypeWeightList);
    this->zhangjieMapIndexList = std::move(zhangjieMapIndexList);
    this->zhangjieEnterMapIndexList = std::move(zhangjieEnterMapIndexList);
    this->zhangjieEnemyInfoList = std::move(zhangjieEnemyInfoList);
}

// Replaces the shop's settings in one go; the lists are swapped in whole, so nothing of an earlier
// load remains in them. Arguments are matched by position only: goldShopCountList and
// goldShopDiscountList, or the two leading integers, can be exchanged without a compile error.
void ShopManager::InitData(int32_t freeGemMaxAdCount, int32_t freeGemMaxAdCd,
                           float freeGemRewardCount, std::vector<dailySaleData> dailySaleDataList,
                           std::vector<int32_t> freeDrawTimeList, std::vector<float> drawPriceList,
                           std::vector<std::vector<std::vector<int32_t>>> drawRewardList,
                           std::vector<int32_t> drawLevelExpList,
                           std::vector<float> goldShopCountList,
                           std::vector<float> goldShopDiscountList, int32_t goldAdMaxCount,
                           std::vector<std::string> boxNameList,
                           std::vector<int32_t> adTicketPkgCountParam,
                           std::vector<float> adTicketPkgWeightParam, float minFragExtraWeight) {
    this->freeGemMaxAdCount = freeGemMaxAdCount;
    this->freeGemMaxAdCd = freeGemMaxAdCd;
    this->freeGemRewardCount = freeGemRewardCount;
    // The lists arrive by value and are moved on, which spares a second copy of their elements.
    // After its move a bare name still means the emptied parameter, so code added below must read
    // the field through this->.
    this->dailySaleDataList = std::move(dailySaleDataList);
    this->freeDrawTimeList = std::move(freeDrawTimeList);
    this->drawPriceList = std::move(drawPriceList);
    this->drawRewardList = std::move(drawRewardList);
    this->drawLevelExpList = std::move(drawLevelExpList);
    this->goldShopCountList = std::move(goldShopCountList);
    this->goldShopDiscountList = std::move(goldShopDiscountList);
    this->goldAdMaxCount = goldAdMaxCount;
    this->boxNameList = std::move(boxNameList);
    // The counts and weights of the ad-ticket packages stay two separate lists, and their lengths
    // are not compared here.
    this->adTicketPkgCountParam = std::move(adTicketPkgCountParam);
    this->adTicketPkgWeightParam = std::move(adTicketPkgWeightParam);
    this->minFragExtraWeight = minFragExtraWeight;
}

// Fills the daily challenge's half of the manager, while InitGoldData fills the gold challenge's.
// The two write no field in common, so either may run first and neither resets the other.
void DungeonManager::InitData(
    std::vector<int32_t> dcLevelParam_wave, std::vector<float> dcLevelParam_initLevel,
    std::vector<int32_t> dcTreasureNeedJifen,
    std::vector<std::vector<std::vector<int32_t>>> dcTreasureRewardList, int32_t dcEnemyJifen,
    int32_t dcBossJifen, std::vector<float> dcShopTypeWeight, std::vector<int32_t> dcMapEnterIndex,
    std::vector<int32_t> dcMapBattleIndex, std::vector<WaveList> dcEnemyInfoList,
    std::vector<std::string> dcNoSpList, int32_t maxDailyChallengeCount_free,
    int32_t maxDailyChallengeCount_ad, int32_t dailyChallangeUnlockLevel, int32_t enterNeedTili,
    int32_t freeRollCount, std::vector<int32_t> baseBagIndex,
    engine::OrderedMap<int32_t, std::string> dcBuffDescribeDic,
    engine::OrderedMap<int32_t, std::vector<int32_t>> dcBuffValueTypeDic,
    std::vector<int32_t> dcUpBuffIndexList, std::vector<std::vector<float>> dcUpBuffValueList,
    std::vector<int32_t> dcDownBuffIndexList, std::vector<std::vector<float>> dcDownBuffValueList,
    engine::OrderedMap<int32_t, std::vector<int32_t>> maxBagNoIndexDic, int32_t dcInitSilverCount,
    std::vector<int32_t> enemyJifenArr) {
    this->dcLevelParam_wave = std::move(dcLevelParam_wave);
    this->dcLevelParam_initLevel = std::move(dcLevelParam_initLevel);
    this->dcTreasureNeedJifen = std::move(dcTreasureNeedJifen);
    this->dcTreasureRewardList = std::move(dcTreasureRewardList);
    this->dcEnemyJifen = dcEnemyJifen;
    this->dcBossJifen = dcBossJifen;
    this->dcShopTypeWeight = std::move(dcShopTypeWeight);
    this->dcMapEnterIndex = std::move(dcMapEnterIndex);
    this->dcMapBattleIndex = std::move(dcMapBattleIndex);
    this->dcEnemyInfoList = std::move(dcEnemyInfoList);
    this->dcNoSpList = std::move(dcNoSpList);
    this->maxDailyChallengeCount_free = maxDailyChallengeCount_free;
    this->maxDailyChallengeCount_ad = maxDailyChallengeCount_ad;
    this->dailyChallangeUnlockLevel = dailyChallangeUnlockLevel;
    this->enterNeedTili = enterNeedTili;
    this->freeRollCount = freeRollCount;
    this->baseBagIndex = std::move(baseBagIndex);
    this->dcBuffDescribeDic = std::move(dcBuffDescribeDic);
    this->dcBuffValueTypeDic = std::move(dcBuffValueTypeDic);
    // Indexes and values are stored as given, up and down buffs alike. Unlike
    // MoneyManager::InitData, nothing cuts the lists to a common length. The up and down pairs
    // have the same types, so their order in the call matters.
    this->dcUpBuffIndexList = std::move(dcUpBuffIndexList);
    this->dcUpBuffValueList = std::move(dcUpBuffValueList);
    this->dcDownBuffIndexList = std::move(dcDownBuffIndexList);
    this->dcDownBuffValueList = std::move(dcDownBuffValueList);
    this->maxBagNoIndexDic = std::move(maxBagNoIndexDic);
    this->dcInitSilverCount = dcInitSilverCount;
    this->enemyJifenArr = std::move(enemyJifenArr);
}

// The counterpart of InitData for the gold challenge. Settings that exist for both modes have
// separate fields, such as freeRollCount_gold beside freeRollCount, so a value changed here leaves
// the daily challenge alone.
void DungeonManager::InitGoldData(
    std::vector<float> goldShopTypeWeight, int32_t goldMapTotalCount,
    std::vector<int32_t> goldMapEnterIndex, std::vector<int32_t> goldMapBattleIndex,
    std::vector<WaveList> goldEnemyInfoList, int32_t maxGoldChallengeCount_free,
    int32_t maxGoldChallengeCount_ad, int32_t goldChallangeUnlockLevel, int32_t enterGoldNeedTili,
    int32_t freeRollCount_gold, std::vector<int32_t> baseBagIndex_gold, int32_t goldInitSilverCount,
    std::vector<float> enemyGoldJifenArr, int32_t goldClgMaxTime, int32_t goldClgMinEnemyCount,
    float goldClgRewardParam, int32_t goldClgMaxSilverAdCount) {
    this->goldShopTypeWeight = std::move(goldShopTypeWeight);
    this->goldMapTotalCount = goldMapTotalCount;
    this->goldMapEnterIndex = std::move(goldMapEnterIndex);
    this->goldMapBattleIndex = std::move(goldMapBattleIndex);
    this->goldEnemyInfoList = std::move(goldEnemyInfoList);
    this->maxGoldChallengeCount_free = maxGoldChallengeCount_free;
    this->maxGoldChallengeCount_ad = maxGoldChallengeCount_ad;
    this->goldChallangeUnlockLevel = goldChallangeUnlockLevel;
    this->enterGoldNeedTili = enterGoldNeedTili;
    this->freeRollCount_gold = freeRollCount_gold;
    this->baseBagIndex_gold = std::move(baseBagIndex_gold);
    this->goldInitSilverCount = goldInitSilverCount;
    // Fractional values, whereas the daily challenge's enemyJifenArr holds integers.
    this->enemyGoldJifenArr = std::move(enemyGoldJifenArr);
    this->goldClgMaxTime = goldClgMaxTime;
    this->goldClgMinEnemyCount = goldClgMinEnemyCount;
    this->goldClgRewardParam = goldClgRewardParam;
    this->goldClgMaxSilverAdCount = goldClgMaxSilverAdCount;
}

// The parameters are named differently from the fields, so no this-> is needed. The reward map is
// replaced as a whole, not merged with the one before.
void NewcomerManager::InitData(engine::OrderedMap<int32_t, std::string> cfgData,
                               int32_t _keepTIme) {
    rewardData = std::move(cfgData);
    keepTime = _keepTIme;
}

}  // namespace game
