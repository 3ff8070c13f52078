#pragma once
// A small trait catalogue over two piece kinds, loaded as the start-up loads it: the
// equipment catalogue first, then the two trait sheets. Equipment traits by index:
//   0 盾牌生命     shield base trait [0.2]
//   1 盾牌近战减伤 shield slot 0, rate 1 [0.3, 0.5]; taking it opens slots 1 and 2
//   2 盾牌远程减伤 shield slot 1, rate 2 [0.25, 0.4]
//   3 盾牌反击     shield slot 2, rate 2 [1.5]; opens at collection level 3
//   4 圆盾双形态   shield slot 4, rate 3 (marks the second forms, weight 0)
//   5 光之盾       second form 1 [0.15, 2]; 6 振金盾 second form 2 [0.5]
//   7 光之盾强化   slot 5 (form 1); 8 振金盾强化 slot 6 (form 2); 9 光之盾反伤 slot 7
//     (form 1, opens at level 7); slot 8 "无"
//  10 腰带生命     belt base trait [0.1]
//  11 腰带急救     belt slot 0, rate 1, a starting trait [0.3, 0.2, 2]
//  12 腰带强化急救 belt slot 1, rate 2 [0.1]
//  13 未用特性     listed by no piece
// Common traits: 锋利 (type 1, rates 1 to 3), 聪慧 (type 2, cap 0.3, rates 1 and 3),
// 强化 (type 4, rates 2 and 3 above battle level 5), 储蓄 (type 3), 迟缓 (type 2, cap
// 0.3), 掠夺 (type 5, cap 0.7).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "progression/equip_manager.h"

namespace traittest {

struct TraitCatalogueTest : ::testing::Test {
    static constexpr int32_t kShieldLevel = 5;

    void SetUp() override {
        engine::Engine::Shutdown();
        engine::Log::Clear();
        engine::SceneManager::CreateScene("MainScene");
        LoadCatalogue(kShieldLevel);
    }
    void TearDown() override { engine::Engine::Shutdown(); }

    // The shield at collection level shieldLevel (0: not owned), the belt at level 1;
    // both in the loadout.
    static void LoadCatalogue(int32_t shieldLevel) {
        game::EquipManager& e = *game::EquipManager::Instance();
        e.nameList = {"圆盾", "腰带"};
        e.enableShowList = {true, true};
        e.baseSpecificList = {{"盾牌生命"}, {"腰带生命"}};
        e.baseSpecificParamList = {{{0.2f}}, {{0.1f}}};
        e.specificList = {{"盾牌近战减伤", "盾牌远程减伤", "盾牌反击", "无", "圆盾双形态",
                           "光之盾强化", "振金盾强化", "光之盾反伤", "无"},
                          {"腰带急救", "腰带强化急救", "无", "无", "无", "无", "无", "无", "无"}};
        e.specificIsInitSpList = {std::vector<bool>(9, false),
                                  {true, false, false, false, false, false, false, false, false}};
        e.specificPostList = {{{2, 3}, {0}, {0}, {0}, {0}, {0}, {0}, {0}, {0}},
                              std::vector<std::vector<int32_t>>(9, {0})};
        e.specificParamList = {
            {{0.3f, 0.5f}, {0.25f, 0.4f}, {1.5f}, {0}, {0}, {0.1f}, {0.2f}, {0.3f}, {0}},
            {{0.3f, 0.2f, 2}, {0.1f}, {0}, {0}, {0}, {0}, {0}, {0}, {0}}};
        e.specificRateList = {{1, 2, 2, 1, 3, 2, 2, 3, 3}, {1, 2, 1, 1, 1, 1, 1, 1, 1}};
        e.doubleEquipNameList = {{"光之盾", "振金盾"}, {"无", "无"}};
        e.doubleEquipParamList = {{{0.15f, 2}, {0.5f}}, {{0}, {0}}};
        e.specificUnlockLevel = {1, 1, 3, 3, 5, 5, 5, 7, 7};
        e.equipMaxLevel = 10;
        *e.equipUnlockList = {"腰带"};
        e.equipLevelDic->clear();
        (*e.equipLevelDic)["腰带"] = 1;
        if (shieldLevel > 0) {
            e.equipUnlockList->push_back("圆盾");
            (*e.equipLevelDic)["圆盾"] = shieldLevel;
        }
        e.inSpaceEquipList = engine::Shared<std::vector<std::string>>({"圆盾", "腰带"});
        ASSERT_TRUE(e.BuildLookups());

        const std::vector<std::string> names = {
            "盾牌生命", "盾牌近战减伤", "盾牌远程减伤", "盾牌反击",   "圆盾双形态",
            "光之盾",   "振金盾",       "光之盾强化",   "振金盾强化", "光之盾反伤",
            "腰带生命", "腰带急救",     "腰带强化急救", "未用特性"};
        std::vector<std::string> describes;
        for (const std::string& n : names) describes.push_back(n + "[1]/[2]");
        std::vector<float> weights(names.size(), 10);
        weights[4] = 0;
        weights[7] = 7;
        game::EquipTraitTable equipTraits{
            names, describes, std::vector<std::vector<int32_t>>(names.size(), {2, 1}), weights};
        game::CommonTraitTable commonTraits{
            {"锋利", "聪慧", "强化", "储蓄", "迟缓", "掠夺"},
            {"攻击[1]", "经验[1]", "升级[1]件", "利息[1]", "减速[1]", "奖励[1]"},
            {{1, 2, 3}, {1, 3}, {2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
            {{0.08f, 0.15f, 0.25f},
             {0.1f, 0.3f},
             {1, 2},
             {0.05f, 0.1f, 0.15f},
             {0.1f, 0.2f, 0.3f},
             {0.1f, 0.2f, 0.3f}},
            {{10, 11, 12}, {8, 9}, {5, 6}, {6, 6, 6}, {4, 4, 4}, {3, 3, 3}},
            {1, 2, 4, 3, 2, 5},
            {2, 2, 1, 2, 2, 2},
            {0.9f, 0.3f, 0.8f, 0.6f, 0.3f, 0.7f},
            {{0, 0, 0}, {0, 0}, {5, 5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
        ASSERT_TRUE(game::SpecificManager::Instance()->InitData(std::move(equipTraits),
                                                                std::move(commonTraits)));
    }

    // A battle's trait state on a bar of its own; its start runs on the next frame.
    static game::BattleExpManager* AddBattle() {
        return engine::GameObject::Create("expBar")->AddComponent<game::BattleExpManager>();
    }
    static int ErrorLines() {
        int n = 0;
        for (const auto& line : engine::Log::Lines()) n += line.level == engine::LogLevel::Error;
        return n;
    }
};

}  // namespace traittest
