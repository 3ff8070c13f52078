/*
 * Registers the menu's types, looks up isCheat on CheatManager by name in the component registry
 * and feeds it a JSON true, so a scene file can set the switch.
 */
#include <nlohmann/json.hpp>

#include "engine/scene/fields.h"
#include "engine/scene/type_info.h"
#include "menu/cheat_manager.h"
#include "menu/register_menu.h"
#include "tests/menu/manager_test_support.h"

namespace {
struct RegisterManagersTest : managertest::ManagerTest {};
}  // namespace

TEST_F(RegisterManagersTest, TheDeveloperSwitchIsASceneField) {
    game::RegisterMenu();
    const engine::FieldInfo* field = engine::Components::Find("CheatManager")->FindField("isCheat");
    ASSERT_NE(field, nullptr);
    game::CheatManager cheat;
    engine::FieldContext context;
    field->read(cheat, nlohmann::json(true), context);
    EXPECT_TRUE(cheat.isCheat);
}
