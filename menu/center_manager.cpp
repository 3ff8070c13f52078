#include "menu/center_manager.h"

#include "economy/dungeon_manager.h"
#include "engine/core/log.h"
#include "menu/main_manager.h"

namespace game {

void CenterManager::Init() {
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    tabParent = main->FindOnCanvas("MainTab");
    downGrid = main->FindOnCanvas("Down/grid");
    engine::GameObject* tabs = tabParent.get();
    auto tab = [tabs](const char* name) { return tabs ? tabs->Find(name) : nullptr; };
    zhangjieTab = tab("ZhangjieTab");
    shopTab = tab("ShopTab");
    equipTab = tab("EquipTab");
    roleTab = tab("RoleTab");
    nationMatchTab = tab("NationMatchTab");
}

void CenterManager::EnterTab(int32_t /*tabIndex*/) {
    DungeonManager::Instance()->ExitDungeon();
    engine::Log::Warning("CenterManager.EnterTab: not built yet");
}

void CenterManager::OpenPop(engine::GameObject* /*pop*/, std::function<void()> /*closeAction*/,
                            bool /*realTime*/) {
    // Opening needs the close button's binding and the scale-in tween.
    engine::Log::Warning("CenterManager.OpenPop: not built yet");
}

}  // namespace game
