/*
 * Registers just the seven menu managers with engine::Components, a subset of what
 * RegisterNeighbourManagers registers, and must run before a scene file that names one of them is
 * loaded.
 */
#include "menu/register_menu.h"

#include "engine/scene/fields.h"
#include "menu/center_manager.h"
#include "menu/cheat_manager.h"
#include "menu/guide_manager.h"
#include "menu/head_manager.h"
#include "menu/main_manager.h"
#include "menu/npc_manager.h"
#include "menu/setting_manager.h"

namespace game {

void RegisterMenu() {
    using engine::Components;
    Components::Register<MainManager>();
    Components::Register<CenterManager>();
    Components::Register<CheatManager>();
    Components::Register<GuideManager>();
    Components::Register<NPCManager>();
    Components::Register<SettingManager>();
    Components::Register<HeadManager>();
}

}  // namespace game
