#pragma once
// What the neighbouring managers ask of the battle in progress: which mode runs, its
// waves and monsters, and which second form a piece took. The battle driver owns these values;
// until it exists no battle runs, so every mode reads false and no form is recorded.
#include <string>

namespace game {

struct BattleMode {
    // Table units of ranges and speeds per world unit.
    static constexpr float distanceWorldRate = 1.62f;

    static bool inBattle() { return false; }
    static bool inDcBattle() { return false; }
    static bool inGoldBattle() { return false; }
    static bool inNationBattle() { return false; }
    // The wave being prepared or fought (from 1) and the battle's wave total.
    static int waveCount() { return 1; }
    static int totalWaveCount() { return 0; }
    // Monsters on the battle field.
    static int EnemyCount() { return 0; }
    // The second form (1 or 2) chosen for a piece in this battle; 0 when none.
    static int DoubleEquipState(const std::string& /*equipName*/) { return 0; }
};

}  // namespace game
