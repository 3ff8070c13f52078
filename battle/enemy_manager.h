#pragma once
// Waves and monsters of the battle: the monster table by kind (sheet "怪物"), the
// chapters' wave lists and the wave counter. The spawning comes with the battle's
// own code.
#include <cstdint>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/core/ordered_map.h"

namespace game {

class EnemyManager : public Singleton<EnemyManager> {
  public:
    using WaveList = std::vector<std::vector<std::string>>;  // per wave, its group strings

    // The wave being prepared or fought, from 1 (saved with a battle in progress).
    int32_t waveCount = 1;

    // Monster table, one entry per kind in sheet order.
    std::vector<std::string> enemyNameList;
    std::vector<float> enemyHealthList, enemyAttackList;  // at level 1
    std::vector<float> enemyAtkDistanceList, enemyMoveSpeedList, enemyAtkSpeedList;
    std::vector<int32_t> enemyTypeList;  // 0 ordinary, 1 and 2 bosses
    std::vector<int32_t> enemyAtkTypeList;
    std::vector<std::vector<std::string>> enemySpList;              // trait names
    std::vector<std::vector<std::vector<float>>> enemySpParamList;  // a group per trait
    std::vector<float> enemyExpList, enemyNationExpList;
    std::vector<int32_t> enemySkillNengLiangList;
    float bossJituiReduceValue = 0;  // share of a knock-back that kinds 1 and 2 resist
    std::string xuerenSkillDes;      // the snowman's skill text, "[1]" to "[3]" filled when shown
    engine::OrderedMap<std::string, int32_t> enemyNameDic;  // name to kind
    // The chapters' wave lists, taken from the chapter tables.
    std::vector<WaveList> zhangjieEnemyInfoList;

    // Receiver of sheets "怪物", "公式与参数" row 2 column 21 and "怪物特性" row 3 column
    // 12; takes the chapter wave lists, so the chapters load first. False when two
    // monsters share a name.
    bool InitData(std::vector<std::string> enemyName, std::vector<float> enemyHealth,
                  std::vector<float> enemyAttack, std::vector<float> enemyAtkDistance,
                  std::vector<float> enemyMoveSpeed, std::vector<float> enemyAtkSpeed,
                  std::vector<int32_t> enemyType, std::vector<int32_t> enemyAtkType,
                  std::vector<std::vector<std::string>> enemySpList,
                  std::vector<std::vector<std::vector<float>>> enemySpParam,
                  std::vector<float> enemyExp, std::vector<float> enemyNationExpList,
                  std::vector<int32_t> enemySkillNengLiangList, float bossJituiReduceValue,
                  std::string xuerenSkillDes);
    // The kind of a monster name; -1 when the table has none.
    int32_t GetEnemyIndex(const std::string& enemyName) const;

    // Waves in the battle's list, set at each wave start; 0 until the wave start exists.
    int32_t GetMaxWave() const;
    // Monsters on the battle field; 0 until the field exists.
    int32_t GetFieldEnemyCount() const;
};

}  // namespace game
