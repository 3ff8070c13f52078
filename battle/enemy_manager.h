#pragma once
// Waves and monsters of the battle: the monster table by kind (sheet "怪物"), the
// monsters' animation names and attack timings, the wave start with its spawner, the
// kill count and the wave end that pays the chest and the interest and hands back to
// the preparation phase, or to the settlement after the last wave.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/enemy_tables.h"
#include "core/singleton.h"
#include "engine/base/math.h"
#include "engine/base/ordered_map.h"
#include "engine/scene/routine.h"

namespace game {

class Enemy;

// The monster table is the workbook's, kept as it loads.
class EnemyManager : public Singleton<EnemyManager>, public EnemyTable {
  public:
    using WaveList = std::vector<std::vector<std::string>>;  // per wave, its group strings
    static constexpr int32_t kAnimaKinds = 39;               // 38 is the generic skeleton
    static constexpr int32_t kMaxFieldMonsters = 60;         // the spawner waits above it

    EnemyManager();

    // The wave being prepared or fought, from 1 (saved with a battle in progress).
    int32_t waveCount = 1;
    int32_t totalWaveCount = 0;   // waves in the battle's list, set at each wave start
    int32_t totalEnemyCount = 0;  // monsters of the wave (groups, plus split offspring)
    int32_t killEnemyCount = 0;
    bool checkCd = true;  // the wave end may still run for this wave
    engine::RoutineHandle generateCorou;

    // Per monster index, copied by each monster at its set-up.
    std::vector<std::string> chuxianAnima, idleAnima, moveAnima, attackAnima;
    std::vector<float> attackTime, attackTimeDelay;

    // Scene data: monster templates by index, bullets, effects (0 death, 5 the burn on
    // the hero, the traits' looks and objects) and the bosses' health bar.
    std::vector<engine::Ref<engine::GameObject>> enemyArr, bulletArr, psArr;
    engine::Ref<engine::GameObject> healthBar;
    // The snowman's seal: the picture of each piece size it may aim at, 1 to 4.
    std::vector<std::string> xuerenSkillIcon;

    engine::OrderedMap<std::string, int32_t> enemyNameDic;  // name to kind
    // The chapters' wave lists, taken from the chapter tables.
    std::vector<WaveList> zhangjieEnemyInfoList;

    static void Describe(engine::TypeBuilder<EnemyManager>& b);

    // Receiver of the monster table; takes the chapter wave lists, so the chapters load
    // first. False (nothing kept) when two monsters share a name.
    bool InitData(EnemyTable table);
    // Back to the first wave (a battle left, a saved battle dropped).
    void ResetWave() { waveCount = 1; }
    // The kind of a monster name; -1 when the table has none.
    int32_t GetEnemyIndex(std::string_view enemyName) const;

    // Table getters by kind. GetEnemyName counts from 1; the others from 0. Health and
    // attack grow by the battle's factors per level above 1.
    std::string GetEnemyName(int32_t index) const;
    float GetEnemyHealth(int32_t index, float level) const;
    float GetEnemyAttack(int32_t index, float level) const;
    float GetEnemyAtkDistance(int32_t index) const;
    float GetEnemyMoveSpeed(int32_t index) const;
    float GetEnemyAtkSpeed(int32_t index) const;
    int32_t GetEnemyType(int32_t index) const;
    int32_t GetEnemyAtkType(int32_t index) const;
    int32_t GetEnemySkillNengLiang(int32_t index) const;
    std::vector<std::string> GetEnemySp(int32_t index) const;
    std::vector<std::vector<float>> GetEnemySpParam(int32_t index) const;
    // The national match's experience in a national battle, else the usual one.
    float GetEnemyExp(int32_t index) const;

    // Starts the current wave: counts its monsters and starts the spawner.
    void GenerateEnemy();
    // The wave end, once the wave's monsters are all dead; pos is where the last died.
    void CheckNextWave(engine::Vec3 pos);
    // The main chapter has fewer waves than waveCount.
    bool CheckOutMaxWave() const;
    // The developer panel's skip: the next wave's preparation, or the settlement. A
    // spawner still running is left running.
    void EnterNextWave();
    int32_t GetCurWave() const { return waveCount; }
    int32_t GetMaxWave() const { return totalWaveCount; }
    // The settlement: the spawner and every monster's walk stop.
    void StopAllEnemy();
    // A monster of kind index (from 0) at the level, made under the monster layer at
    // a world point and set up from the table; none (logged) without its template.
    Enemy* SpawnEnemy(int32_t index, float level, engine::Vec3 at, bool isFenlie);
    // Up to count monsters of the field, lowest health fraction first.
    std::vector<Enemy*> GetMinHpEnemy(int32_t count) const;
    void UpdateEnemyCountText() {}
    // Monsters on the battle field (the children of the monster layer).
    int32_t GetFieldEnemyCount() const;

    // The battle's wave list by mode; none when its map or chapter is not in the tables.
    const WaveList* BattleWaveList() const;

  private:
    engine::Routine GenerateEnemyIE(std::vector<std::string> groups, int32_t startWave,
                                    float countParam, float countParam2);
    // One monster of a group entry at x on the spawn line.
    void SpawnMonster(const std::string& name, float level, engine::Vec3 at);
    // A cleared wave that is not the last: chests and interest at once, their silver
    // and gems at 0.7 s, the tutorial's rest at 2.2 s, the preparation at 2.7 s.
    engine::Routine WaveEndIE(engine::Vec3 pos);
    // The last wave cleared: the won settlement 0.5 s later.
    engine::Routine SettleIE();
    // Back to the preparation phase for the next wave.
    void EnterReadyAfterWave();
};

}  // namespace game
