#pragma once
// The shipped workbook's equipment tables, typed in from assets/workbook/GameData_fuli
// ("装备", "装备升级" and "公式与参数" row 2 column 23): every piece's identity and
// unlock rule, the upgrade costs, and the battle numbers of pieces 0 to 6.
#include <string>
#include <vector>

#include "progression/equip_manager.h"

namespace equiptest {

struct ShippedStats {
    std::string target;
    std::vector<float> atk;
    float cd, crit, critDmg, distance;
    std::vector<float> hp, shield, hpConst, shieldConst, hpPercent, shieldPercent;
    float gold, shootSpeed, radius, flyDistance;
};

inline std::vector<float> Same(float v) {
    return std::vector<float>(10, v);
}

inline void FillShippedEquipment(game::EquipManager& e) {
    e.nameList = {"匕首",   "长剑",   "弓箭",   "忍者镖", "魔法帽", "手套",   "钱袋",
                  "寒冰杖", "投掷斧", "毒药瓶", "回旋镖", "圆盾",   "十字弩", "火球术",
                  "裂地锤", "落雷杖", "腰带",   "足球",   "戒指",   "酒葫芦", "板砖"};
    e.rateList = {1, 1, 1, 1, 2, 1, 1, 2, 2, 2, 2, 1, 3, 3, 3, 3, 2, 2, 3, 3, 3};
    e.unlockParamList = {0, 0, 0, 0, 1, 0, -1, 1, 3, 2, 3, 0, 4, 5, 7, 6, 2, 4, 9, 8, 10};
    e.enableShowList.assign(21, true);
    e.enableShowList[6] = false;  // the money bag
    e.weightList = {100, 100, 100, 100, 90, 100, 100, 90, 90, 90, 90,
                    100, 80,  80,  80,  80, 90,  90,  80, 80, 80};
    e.describeList.assign(21, "");

    const std::vector<float> z = Same(0);
    const ShippedStats pieces[] = {
        {"最近目标",
         {7, 7.84f, 8.68f, 9.52f, 10.36f, 11.2f, 12.04f, 12.88f, 13.72f, 14.56f},
         0.8f,
         0.1f,
         1.5f,
         7,
         {10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         z,
         z,
         z,
         z,
         z,
         0,
         16,
         0,
         10},
        {"最近目标",
         {16, 17.92f, 19.84f, 21.76f, 23.68f, 25.6f, 27.52f, 29.44f, 31.36f, 33.28f},
         1.4f,
         0.05f,
         1.8f,
         8,
         {25, 27.5f, 30, 32.5f, 35, 37.5f, 40, 42.5f, 45, 47.5f},
         z,
         z,
         z,
         z,
         z,
         0,
         14,
         0,
         10},
        {"最近目标",
         {9, 10.08f, 11.16f, 12.24f, 13.32f, 14.4f, 15.48f, 16.56f, 17.64f, 18.72f},
         1.1f,
         0.05f,
         1.5f,
         13,
         {10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         z,
         z,
         z,
         z,
         z,
         0,
         18,
         0,
         12},
        {"随机目标",
         {7, 7.84f, 8.68f, 9.52f, 10.36f, 11.2f, 12.04f, 12.88f, 13.72f, 14.56f},
         1,
         0.08f,
         1.5f,
         12,
         {8, 8.8f, 9.6f, 10.4f, 11.2f, 12, 12.8f, 13.6f, 14.4f, 15.2f},
         z,
         z,
         z,
         z,
         z,
         0,
         14,
         0,
         12},
        {"最近目标",
         {6, 6.72f, 7.44f, 8.16f, 8.88f, 9.6f, 10.32f, 11.04f, 11.76f, 12.48f},
         1.2f,
         0.05f,
         1.5f,
         11,
         {15, 16.5f, 18, 19.5f, 21, 22.5f, 24, 25.5f, 27, 28.5f},
         z,
         {3, 3.24f, 3.48f, 3.72f, 3.96f, 4.2f, 4.44f, 4.68f, 4.92f, 5.16f},
         z,
         z,
         z,
         0,
         12,
         0,
         12},
        {"最近目标",
         z,
         1.8f,
         0,
         1,
         0,
         {20, 22, 24, 26, 28, 30, 32, 34, 36, 38},
         {20, 22, 24, 26, 28, 30, 32, 34, 36, 38},
         z,
         {5, 5.4f, 5.8f, 6.2f, 6.6f, 7, 7.4f, 7.8f, 8.2f, 8.6f},
         z,
         Same(0.01f),
         0,
         0,
         0,
         0},
        {"无", z, 1, 0, 1, 0, z, z, z, z, z, z, 8, 0, 0, 0},
    };
    for (const ShippedStats& p : pieces) {
        e.targetList.push_back(p.target);
        e.baseAtkList.push_back(p.atk);
        e.baseCdList.push_back(p.cd);
        e.baseCritList.push_back(p.crit);
        e.baseCritDmgList.push_back(p.critDmg);
        e.baseDistanceList.push_back(p.distance);
        e.baseHpList.push_back(p.hp);
        e.baseShieldList.push_back(p.shield);
        e.baseHpReviveConstList.push_back(p.hpConst);
        e.baseShieldReviveConstList.push_back(p.shieldConst);
        e.baseHpRevivePercentList.push_back(p.hpPercent);
        e.baseShieldRevivePercentList.push_back(p.shieldPercent);
        e.baseGoldList.push_back(p.gold);
        e.baseShootSpeedList.push_back(p.shootSpeed);
        e.baseAtkRandomList.push_back(p.radius);
        e.baseFlyDistanceList.push_back(p.flyDistance);
        // Every shipped piece shares the stage factors.
        e.mergeAtkList.push_back({1, 2.1f, 4.4f, 9, 18});
        e.mergeCdList.push_back({1, 0.95f, 0.9f, 0.85f, 0.8f});
        e.mergeHpList.push_back({1, 2, 4, 8, 16});
        e.mergeShieldList.push_back({1, 2, 4, 8, 16});
        e.mergeHpReviveConstList.push_back({1, 2, 4, 8, 16});
        e.mergeHpRevivePercentList.push_back({1, 1.5f, 2, 2.5f, 3});
        e.mergeShieldReviveConstList.push_back({1, 2, 4, 8, 16});
        e.mergeShieldRevivePercentList.push_back({1, 1.5f, 2, 2.5f, 3});
        e.mergeGoldList.push_back({1, 2, 4, 8, 16});
    }

    e.equipMaxLevel = 10;
    e.upgradeCostGoldList = {{0, 0, 0},          {100, 150, 200},    {200, 300, 400},
                             {400, 600, 800},    {700, 1000, 1300},  {1100, 1500, 2000},
                             {1600, 2200, 2800}, {2200, 3000, 3800}, {3000, 4000, 5000},
                             {4000, 5200, 6500}, {5000, 6500, 8000}};
    e.upgradeCostFragList = {{0, 0, 0},     {5, 3, 2},      {10, 6, 4},    {20, 12, 8},
                             {35, 20, 14},  {50, 30, 20},   {70, 45, 30},  {90, 60, 40},
                             {120, 80, 55}, {150, 100, 70}, {200, 130, 90}};
    e.showByLevelList = {1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 4};
    e.specificUnlockLevel = {1, 1, 2, 3, 5, 5, 5, 7, 7};
}

}  // namespace equiptest
