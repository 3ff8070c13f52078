#pragma once
// What the neighbouring managers ask of the battle in progress: which mode runs, its
// waves and monsters, and which second form a piece took, read from the battle's
// own managers.
#include <string>

#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"

namespace game {

struct BattleMode {
    static constexpr float distanceWorldRate = BattleManager::distanceWorldRate;

    static bool inBattle() { return BattleManager::Instance()->inBattle; }
    static bool inDcBattle() { return BattleManager::Instance()->inDcBattle; }
    static bool inGoldBattle() { return BattleManager::Instance()->inGoldBattle; }
    static bool inNationBattle() { return BattleManager::Instance()->inNationBattle; }
    // The wave being prepared or fought (from 1) and the battle's wave total.
    static int waveCount() { return EnemyManager::Instance()->waveCount; }
    static int totalWaveCount() { return 0; }
    // Monsters on the battle field (none until the battle's spawning exists).
    static int EnemyCount() { return 0; }
    // The second form (1 or 2) chosen for a piece in this battle; 0 when none.
    static int DoubleEquipState(const std::string& equipName) {
        auto& dic = *BattleManager::Instance()->doubleEquipStateDic;
        auto it = dic.find(equipName);
        return it == dic.end() ? 0 : it->second;
    }
};

}  // namespace game
