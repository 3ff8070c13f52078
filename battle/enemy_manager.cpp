#include "battle/enemy_manager.h"

#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"

namespace game {

bool EnemyManager::InitData(EnemyTable table) {
    enemyNameDic.clear();
    const std::vector<std::string>& names = table.enemyNameList;
    for (size_t i = 0; i < names.size(); ++i)
        if (!enemyNameDic.insert(names[i], static_cast<int32_t>(i))) {
            engine::Log::Error("怪物名称重复: " + names[i]);
            enemyNameDic.clear();
            return false;
        }
    static_cast<EnemyTable&>(*this) = std::move(table);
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

// Stand-in until the spawner exists: the real GenerateEnemy replaces this function.
void EnemyManager::GenerateEnemy() {
    engine::Log::Warning("EnemyManager.GenerateEnemy: the wave's spawner is not built yet");
}

}  // namespace game
