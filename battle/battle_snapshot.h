#pragma once
// The state of a battle in progress as the save record keeps it, so that an
// interrupted battle can be rebuilt at the next start. The record holds one
// (Save::battleSnapshot, whose field table gives each member's archive key); the
// battle driver takes it in and hands it out whole.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"

namespace game {

struct BattleSnapshot {
    float saveData_goldCount = 0;
    engine::Shared<std::vector<int32_t>> saveData_bag;
    engine::Shared<std::vector<std::string>> saveData_equip;
    int32_t saveData_Level = 1;
    float saveData_exp = 0;
    int32_t saveData_spRefreshCount = 0;
    float saveData_curHp = 100;
    bool saveData_fuhuo = false;
    engine::Shared<engine::OrderedMap<std::string, float>> saveData_commonBuffDic;
    engine::Shared<std::vector<float>> saveData_spWeightPool;
    engine::Shared<std::vector<std::string>> saveData_spSelect;
    engine::Shared<std::vector<std::string>> saveData_blessResult;
    engine::Shared<std::vector<std::string>> saveData_shopResult;
    float saveData_bagPosX = 0;
    float saveData_bagPosY = 0;
    int32_t saveData_spGetAllCount = 0;
    int32_t saveData_dcJifen = 0;
};

}  // namespace game
