/*
 * Turns one developer switch into the visibility of the chapter screen's buttons and of the
 * battle's own developer panel. PanelOn answers from the template before any panel object runs,
 * while Awake settles isCheat for the running object and Start applies it. In limited mode Start
 * finishes with DarenLimit, which has to come last because it takes back what Start has just
 * granted.
 */
#include "menu/cheat_manager.h"

#include "battle/battle_manager.h"
#include "core/save_local_manager.h"
#include "engine/io/settings.h"
#include "engine/scene/fields.h"
#include "menu/center_manager.h"
#include "menu/guide_manager.h"
#include "menu/main_manager.h"

namespace game {

namespace {

void ShowIf(const char* path, bool shown) {
    if (engine::GameObject* o = MainManager::Instance()->FindOnCanvas(path)) o->SetActive(shown);
}

bool Shown(const char* path) {
    engine::GameObject* o = MainManager::Instance()->FindOnCanvas(path);
    return o && o->activeSelf();
}

engine::Routine HideTopLeftGridSoon(float seconds) {
    co_await engine::WaitSeconds{seconds};
    ShowIf("MainTab/ZhangjieTab/topLeftGrid", false);
}

}  // namespace

// Without a template, or without this component on it, the fallback is false, so only the setting
// can turn the panel on.
bool CheatManager::PanelOn() {
    engine::GameObject* panel = MainManager::Instance()->cheatTrans.get();
    auto* cheat = panel ? panel->GetComponent<CheatManager>() : nullptr;
    return engine::Settings::Bool("developer_panel", cheat && cheat->isCheat);
}

void CheatManager::Awake() {
    isCheat = engine::Settings::Bool("developer_panel", isCheat);
}

void CheatManager::ShowButtons() const {
    ShowIf("MainTab/ZhangjieTab/cheatBtn", isCheat);
    ShowIf("MainTab/ZhangjieTab/nextZjBtn", isCheat);
}

void CheatManager::Start() {
    ShowButtons();
    BattleManager* battle = BattleManager::Instance();
    battle->couldCheat = isCheat;
    if (battle->inBattle) {
        if (battle->cheatTrans) battle->cheatTrans->SetActive(isCheat);
        // Reads the flag ShowButtons has just set on cheatBtn, so that call must come first. With
        // the button on, guideStep 5 still shows the skip entry and 6 hides it.
        ShowIf("Guide/跳过引导",
               Shown("MainTab/ZhangjieTab/cheatBtn") && GuideManager::Instance()->guideStep < 6);
    }
    if (SaveLocalManager::Instance()->isDaren) DarenLimit();
}

void CheatManager::DarenLimit() {
    BattleManager* battle = BattleManager::Instance();
    battle->couldCheat = false;
    if (battle->inBattle && battle->cheatTrans) battle->cheatTrans->SetActive(false);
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
