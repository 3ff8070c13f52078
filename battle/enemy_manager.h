#pragma once
// Waves and monsters of the battle: the monster table by kind (sheet "怪物"), the
// chapters' wave lists and the wave counter. The spawning comes with the battle's
// own code.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/enemy_tables.h"
#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace game {

// The monster table is the workbook's, kept as it loads.
class EnemyManager : public Singleton<EnemyManager>, public EnemyTable {
  public:
    using WaveList = std::vector<std::vector<std::string>>;  // per wave, its group strings

    // The wave being prepared or fought, from 1 (saved with a battle in progress).
    int32_t waveCount = 1;

    engine::OrderedMap<std::string, int32_t> enemyNameDic;  // name to kind
    // The chapters' wave lists, taken from the chapter tables.
    std::vector<WaveList> zhangjieEnemyInfoList;

    // Receiver of the monster table; takes the chapter wave lists, so the chapters load
    // first. False (nothing kept) when two monsters share a name.
    bool InitData(EnemyTable table);
    // Back to the first wave (a battle left, a saved battle dropped).
    void ResetWave() { waveCount = 1; }
    // The kind of a monster name; -1 when the table has none.
    int32_t GetEnemyIndex(const std::string& enemyName) const;

    // Waves in the battle's list, set at each wave start; 0 until the wave start exists.
    int32_t GetMaxWave() const;
    // Monsters on the battle field; 0 until the field exists.
    int32_t GetFieldEnemyCount() const;

    // Spawns the wave being fought (the go step calls it once the view is down).
    void GenerateEnemy();
};

}  // namespace game
