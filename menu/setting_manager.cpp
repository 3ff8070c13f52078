#include "menu/setting_manager.h"

#include "core/startup_trace.h"
#include "economy/dungeon_manager.h"
#include "engine/base/log.h"
#include "menu/main_manager.h"

namespace game {

void SettingManager::Init() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    cheatPop = main->FindOnCanvas("Pop/configPop");
    settingPop = main->FindOnCanvas("Pop/settingPop");
    engine::GameObject* setting = settingPop.get();
    codePop = setting ? setting->Find("content/codePop") : nullptr;
    feedbackPop = setting ? setting->Find("content/feedbackPop") : nullptr;
    equipLimit = true;
    InitCheat();
    InitSetting();
}

void SettingManager::InitCheat() {
    // The panel's buttons and the limited mode's waivers of ads and shares come with
    // the UI widgets, the ad gate and the save manager.
    engine::Log::Warning("SettingManager.InitCheat: not built yet");
    InitYizhan();
}

void SettingManager::InitSetting() {
    engine::Log::Warning("SettingManager.InitSetting: not built yet");
}

void SettingManager::InitYizhan() {
    DungeonManager* dungeon = DungeonManager::Instance();
    goldInitSilverCount = dungeon->goldInitSilverCount;
    goldInitMaxTime = dungeon->goldClgMaxTime;
}

}  // namespace game
