#include "battle/enemy_manager.h"

#include "economy/zhangjie_manager.h"
#include "engine/core/log.h"

namespace game {

bool EnemyManager::InitData(std::vector<std::string> enemyName, std::vector<float> enemyHealth,
                            std::vector<float> enemyAttack, std::vector<float> enemyAtkDistance,
                            std::vector<float> enemyMoveSpeed, std::vector<float> enemyAtkSpeed,
                            std::vector<int32_t> enemyType, std::vector<int32_t> enemyAtkType,
                            std::vector<std::vector<std::string>> enemySpList,
                            std::vector<std::vector<std::vector<float>>> enemySpParam,
                            std::vector<float> enemyExp, std::vector<float> enemyNationExpList,
                            std::vector<int32_t> enemySkillNengLiangList,
                            float bossJituiReduceValue, std::string xuerenSkillDes) {
    enemyNameDic.clear();
    for (size_t i = 0; i < enemyName.size(); ++i)
        if (!enemyNameDic.insert(enemyName[i], static_cast<int32_t>(i))) {
            engine::Log::Error("怪物名称重复: " + enemyName[i]);
            enemyNameDic.clear();
            return false;
        }
    enemyNameList = std::move(enemyName);
    enemyHealthList = std::move(enemyHealth);
    enemyAttackList = std::move(enemyAttack);
    enemyAtkDistanceList = std::move(enemyAtkDistance);
    enemyMoveSpeedList = std::move(enemyMoveSpeed);
    enemyAtkSpeedList = std::move(enemyAtkSpeed);
    enemyTypeList = std::move(enemyType);
    enemyAtkTypeList = std::move(enemyAtkType);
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

int32_t EnemyManager::GetEnemyIndex(const std::string& enemyName) const {
    auto it = enemyNameDic.find(enemyName);
    return it == enemyNameDic.end() ? -1 : it->second;
}

int32_t EnemyManager::GetMaxWave() const {
    engine::Log::Warning("EnemyManager.GetMaxWave: the wave start is not built yet");
    return 0;
}

int32_t EnemyManager::GetFieldEnemyCount() const {
    engine::Log::Warning("EnemyManager.GetFieldEnemyCount: the battle field is not built yet");
    return 0;
}

}  // namespace game
