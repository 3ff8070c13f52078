#pragma once
// The battle driver: mode flags, the per-battle and all-time counters the save
// record keeps, and the snapshot of a battle in progress. The fights themselves
// come with the battle's own code.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/battle_snapshot.h"
#include "battle/battle_tables.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"

namespace game {

// The tuning tables are the workbook's, read-only once loaded.
class BattleManager : public Singleton<BattleManager>, public BattleTuningTable {
  public:
    // Table units of ranges and speeds per world unit; monster speeds per unit of the field.
    static constexpr float distanceWorldRate = 1.62f;
    static constexpr float distanceLocalRate = 150;

    // Mode flags of the battle in progress (saved, so an interrupted battle resumes).
    bool inBattle = false;
    bool inDcBattle = false;
    bool inGoldBattle = false;
    bool inNationBattle = false;
    int32_t battleZhangjieLevel = 1;

    // Saved counters.
    int32_t doubleSettleCount = 1;
    int32_t acuDoubleSpeedAdCount = 0;
    int32_t extraBagAdCount = 0;
    int32_t freeRollCount = 0;
    bool isUseAdRoll = false;
    bool couldDoubleSpeed = false;
    engine::Shared<engine::OrderedMap<std::string, int32_t>> doubleEquipStateDic;
    engine::Shared<engine::OrderedMap<std::string, float>> battle_dmgStateDic;
    int32_t accuBattleShopRefreshCount = 0;
    int32_t accuBattleSpRefreshCount = 0;
    int32_t accuBattleSilverAdCount = 0;
    int32_t curBattleSilverAdCount = 0;

    // The snapshot loaded from the record, kept for a resume.
    BattleSnapshot snapshot;

    // Receiver of the tuning tables.
    void InitData(BattleTuningTable table);

    // Stores the record's snapshot for a resume (lists shared with the record, not copied).
    void InitBattleData(const BattleSnapshot& saved);
    // The snapshot a save writes, from the getters below (the bag first: it rebuilds
    // the national match's bag-buff map that the same save copies afterwards).
    BattleSnapshot GetBattleSnapshot() const;

    // The live battle's state for a save; outside a battle, the values of no battle.
    float GetBattleGoldCount() const;
    engine::Shared<std::vector<int32_t>> GetBattleBagData() const;
    engine::Shared<std::vector<std::string>> GetBattleEquipData() const;
    int32_t GetBattleLevel() const;
    float GetBattleExp() const;
    int32_t GetBattleSpRefresh() const;
    int32_t GetBattleSpGetAll() const;
    float GetBattleHp() const;
    bool GetBattleFuhuo() const;
    engine::Shared<engine::OrderedMap<std::string, float>> GetBattleCommonBuffDic() const;
    engine::Shared<std::vector<float>> GetBattleSpWeightPool() const;
    engine::Shared<std::vector<std::string>> GetBattleSpSelect() const;
    engine::Shared<std::vector<std::string>> GetBattleBlessResult() const;
    engine::Shared<std::vector<std::string>> GetBattleShopResult() const;
    engine::Vec3 GetBattleBagGridPos() const;
    int32_t GetDcJifen() const;
};

}  // namespace game
