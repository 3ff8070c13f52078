// What the battle driver and the wave spawner keep from the configuration workbook.
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/core/log.h"

namespace game {

// Stores the values as they come, without comparing list lengths or checking ranges. Many
// neighbouring parameters share a type, so two swapped arguments still compile: the caller's order
// has to follow this list exactly.
void BattleManager::InitData(std::vector<int32_t> bagRateList, std::vector<float> bagWeightList,
                             float enemyHpParam, float enemyAtkParam, float equipExtraWeightParam,
                             int32_t doubleSettleCountParam, int32_t tianfuRefreshCountParam,
                             float equipShopRefreshPriceParam, float equipShopGoldWaveRewardParam,
                             int32_t equipShopGoodsBaseCountParam, float maxHpMaxShieldRateParam,
                             std::vector<float> expList, std::vector<float> tianfuRateWeightList,
                             float playerMaxHpParam,
                             std::vector<std::vector<int32_t>> settleRewardParamArr,
                             int32_t baodiBagParam, int32_t tianfuGetAllCountParam,
                             int32_t silverAdCountParam, int32_t doubleSpeedFreeNeedAdCount,
                             std::vector<float> equipLv2WeightParam,
                             std::vector<float> equipLv3WeightParam) {
    // The parameters hide the members of the same name. Without this-> each line would assign the
    // parameter to itself and leave the member at its old value. The lists arrive by value and are
    // moved on, which spares a second copy.
    this->bagRateList = std::move(bagRateList);
    this->bagWeightList = std::move(bagWeightList);
    this->enemyHpParam = enemyHpParam;
    this->enemyAtkParam = enemyAtkParam;
    this->equipExtraWeightParam = equipExtraWeightParam;
    this->doubleSettleCountParam = doubleSettleCountParam;
    this->tianfuRefreshCountParam = tianfuRefreshCountParam;
    this->equipShopRefreshPriceParam = equipShopRefreshPriceParam;
    this->equipShopGoldWaveRewardParam = equipShopGoldWaveRewardParam;
    this->equipShopGoodsBaseCountParam = equipShopGoodsBaseCountParam;
    this->maxHpMaxShieldRateParam = maxHpMaxShieldRateParam;
    this->expList = std::move(expList);
    this->tianfuRateWeightList = std::move(tianfuRateWeightList);
    this->playerMaxHpParam = playerMaxHpParam;
    this->settleRewardParamArr = std::move(settleRewardParamArr);
    this->baodiBagParam = baodiBagParam;
    this->tianfuGetAllCountParam = tianfuGetAllCountParam;
    this->silverAdCountParam = silverAdCountParam;
    this->doubleSpeedFreeNeedAdCount = doubleSpeedFreeNeedAdCount;
    this->equipLv2WeightParam = std::move(equipLv2WeightParam);
    this->equipLv3WeightParam = std::move(equipLv3WeightParam);
}

// Builds the index from name to position first and takes over the lists only when every name is
// unique. The result has to be checked: after false the lists still hold what they had before,
// while the name index is empty.
bool EnemyManager::InitData(std::vector<std::string> enemyName, std::vector<float> enemyHealth,
                            std::vector<float> enemyAttack, std::vector<float> enemyAtkDistance,
                            std::vector<float> enemyMoveSpeed, std::vector<float> enemyAtkSpeed,
                            std::vector<int32_t> enemyType, std::vector<int32_t> enemyAtkType,
                            std::vector<std::vector<std::string>> enemySpList,
                            std::vector<std::vector<std::vector<float>>> enemySpParam,
                            std::vector<float> enemyExp, std::vector<float> enemyNationExpList,
                            std::vector<int32_t> enemySkillNengLiangList,
                            float bossJituiReduceValue, std::string xuerenSkillDes) {
    // Emptied first so that loading again starts afresh; otherwise the names of the earlier load
    // would be reported as duplicates.
    enemyNameDic.clear();
    // The position in enemyName becomes the monster's index. For {"a", "b", "a"} the first two get
    // 0 and 1, and the third is refused, logged and ends the load. Clearing the index then keeps
    // lookups from finding half a table.
    for (size_t i = 0; i < enemyName.size(); ++i)
        if (!enemyNameDic.insert(enemyName[i], static_cast<int32_t>(i))) {
            engine::Log::Error("怪物名称重复: " + enemyName[i]);
            enemyNameDic.clear();
            return false;
        }
    // Has to come after the loop, which still reads enemyName; a moved-from vector has no
    // dependable content.
    enemyNameList = std::move(enemyName);
    enemyHealthList = std::move(enemyHealth);
    enemyAttackList = std::move(enemyAttack);
    enemyAtkDistanceList = std::move(enemyAtkDistance);
    enemyMoveSpeedList = std::move(enemyMoveSpeed);
    enemyAtkSpeedList = std::move(enemyAtkSpeed);
    enemyTypeList = std::move(enemyType);
    enemyAtkTypeList = std::move(enemyAtkType);
    // this-> is needed where parameter and member share a name, as here; the neighbouring members
    // end in List and are reached without it.
    this->enemySpList = std::move(enemySpList);
    enemySpParamList = std::move(enemySpParam);
    enemyExpList = std::move(enemyExp);
    this->enemyNationExpList = std::move(enemyNationExpList);
    this->enemySkillNengLiangList = std::move(enemySkillNengLiangList);
    this->bossJituiReduceValue = bossJituiReduceValue;
    this->xuerenSkillDes = std::move(xuerenSkillDes);
    // The spawner reads the chapters' waves from here, so the chapter sheet loads first.
    zhangjieEnemyInfoList = ZhangjieManager::Instance()->zhangjieEnemyInfoList;
    return true;
}

// Gives -1 for an unknown name, and for every name after a failed InitData, so test the result
// before using it as a list index.
int32_t EnemyManager::GetEnemyIndex(const std::string& enemyName) const {
    auto it = enemyNameDic.find(enemyName);
    return it == enemyNameDic.end() ? -1 : it->second;
}

}  // namespace game
