#include "menu/cheat_manager.h"

#include "engine/scene/fields.h"
#include "menu/main_manager.h"

namespace game {

namespace {

void ShowIf(const char* path, bool shown) {
    if (engine::GameObject* o = MainManager::Instance()->FindOnCanvas(path)) o->SetActive(shown);
}

engine::Routine HideTopLeftGridSoon(float seconds) {
    co_await engine::WaitSeconds{seconds};
    ShowIf("MainTab/ZhangjieTab/topLeftGrid", false);
}

}  // namespace

void CheatManager::Start() {
    ShowIf("MainTab/ZhangjieTab/cheatBtn", isCheat);
    ShowIf("MainTab/ZhangjieTab/nextZjBtn", isCheat);
    // The battle's developer switch and the limited-mode check join with the battle
    // driver and the save manager.
}

void CheatManager::DarenLimit() {
    ShowIf("Pop/configPop/content/grid/其他/battle", false);
    ShowIf("Pop/configPop/content/grid/其他/equipLimit", false);
    ShowIf("Pop/configPop/content/grid/其他/clearSave", false);
    // The grid's entries are added earlier in start-up; hide it once they are in.
    StartRoutine(HideTopLeftGridSoon(0.05f));
}

void CheatManager::Describe(engine::TypeBuilder<CheatManager>& b) {
    b.Field("isCheat", &CheatManager::isCheat);
}

}  // namespace game
