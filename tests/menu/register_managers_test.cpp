#include <nlohmann/json.hpp>

#include "economy/register_economy.h"
#include "engine/core/fields.h"
#include "engine/core/type_info.h"
#include "menu/cheat_manager.h"
#include "menu/register_menu.h"
#include "online/register_online.h"
#include "progression/register_progression.h"
#include "tests/menu/manager_test_support.h"

namespace {
struct RegisterManagersTest : managertest::ManagerTest {};
}  // namespace

TEST_F(RegisterManagersTest, SceneFilesCanCreateEveryNeighbourManager) {
    game::RegisterMenu();
    game::RegisterProgression();
    game::RegisterEconomy();
    game::RegisterOnline();
    for (const char* name :
         {"MainManager",     "CenterManager",  "CheatManager",    "GuideManager",
          "NPCManager",      "SettingManager", "HeadManager",     "EquipManager",
          "RoleManager",     "MoneyManager",   "TiliManager",     "ShopManager",
          "ZhangjieManager", "DungeonManager", "NewcomerManager", "ZhaoChaManager",
          "NetManager",      "WeihuManager",   "NoticeManager",   "PushManager",
          "RankManager",     "InviteManager",  "ShareManager",    "NationMatchManager"}) {
        const engine::TypeInfo* info = engine::Components::Find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->create) << name;
    }
}

TEST_F(RegisterManagersTest, TheDeveloperSwitchIsASceneField) {
    game::RegisterMenu();
    const engine::FieldInfo* field = engine::Components::Find("CheatManager")->FindField("isCheat");
    ASSERT_NE(field, nullptr);
    game::CheatManager cheat;
    engine::FieldContext context;
    field->read(cheat, nlohmann::json(true), context);
    EXPECT_TRUE(cheat.isCheat);
}
