#include "battle/battle_manager.h"

namespace game {

void BattleManager::InitBattleData(const BattleSnapshot& saved) {
    snapshot = saved;
}

BattleSnapshot BattleManager::GetBattleSnapshot() const {
    BattleSnapshot s;
    s.saveData_bag = GetBattleBagData();
    s.saveData_goldCount = GetBattleGoldCount();
    s.saveData_equip = GetBattleEquipData();
    s.saveData_Level = GetBattleLevel();
    s.saveData_exp = GetBattleExp();
    s.saveData_spRefreshCount = GetBattleSpRefresh();
    s.saveData_spGetAllCount = GetBattleSpGetAll();
    s.saveData_curHp = GetBattleHp();
    s.saveData_fuhuo = GetBattleFuhuo();
    s.saveData_commonBuffDic = GetBattleCommonBuffDic();
    s.saveData_spWeightPool = GetBattleSpWeightPool();
    s.saveData_spSelect = GetBattleSpSelect();
    s.saveData_blessResult = GetBattleBlessResult();
    s.saveData_shopResult = GetBattleShopResult();
    engine::Vec3 bagPos = GetBattleBagGridPos();
    s.saveData_bagPosX = bagPos.x;
    s.saveData_bagPosY = bagPos.y;
    s.saveData_dcJifen = GetDcJifen();
    return s;
}

// No battle can run yet, so every getter gives the value of no battle.
float BattleManager::GetBattleGoldCount() const {
    return 0;
}
engine::Shared<std::vector<int32_t>> BattleManager::GetBattleBagData() const {
    return {};
}
engine::Shared<std::vector<std::string>> BattleManager::GetBattleEquipData() const {
    return {};
}
int32_t BattleManager::GetBattleLevel() const {
    return 1;
}
float BattleManager::GetBattleExp() const {
    return 1;
}
int32_t BattleManager::GetBattleSpRefresh() const {
    return 1;
}
int32_t BattleManager::GetBattleSpGetAll() const {
    return 1;
}
float BattleManager::GetBattleHp() const {
    return 100;
}
bool BattleManager::GetBattleFuhuo() const {
    return false;
}
engine::Shared<engine::OrderedMap<std::string, float>> BattleManager::GetBattleCommonBuffDic()
    const {
    return {};
}
engine::Shared<std::vector<float>> BattleManager::GetBattleSpWeightPool() const {
    return {};
}
engine::Shared<std::vector<std::string>> BattleManager::GetBattleSpSelect() const {
    return {};
}
engine::Shared<std::vector<std::string>> BattleManager::GetBattleBlessResult() const {
    return engine::Shared<std::vector<std::string>>::None();
}
engine::Shared<std::vector<std::string>> BattleManager::GetBattleShopResult() const {
    return {};
}
engine::Vec3 BattleManager::GetBattleBagGridPos() const {
    return {};
}
int32_t BattleManager::GetDcJifen() const {
    return 0;
}

void BattleManager::InitData(BattleTuningTable table) {
    static_cast<BattleTuningTable&>(*this) = std::move(table);
}

}  // namespace game
