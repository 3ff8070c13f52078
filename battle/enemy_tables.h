#pragma once
// The monster table as the workbook gives it: sheet "怪物", one entry per monster kind
// in sheet order, with the knock-back share of "公式与参数" (row 2 column 21) and the
// snowman's skill text of "怪物特性" (row 3 column 12).
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct EnemyTable {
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
};

}  // namespace game
