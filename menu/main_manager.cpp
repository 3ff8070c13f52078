/*
 * Runs the game's startup as an ordered list of named steps and gives the other managers their way
 * to the scene's canvas. Start walks the list once, logs and traces each step it reaches, and
 * stops at the first that returns false. Only GameDataManager.Init can do so, because the others
 * are wrapped to report success. The order matters: saved data comes first, game data next, and
 * the canvas is looked up before the managers that search it for their nodes.
 */
#include "menu/main_manager.h"

#include "battle/battle_manager.h"
#include "core/audio_manager.h"
#include "core/game_data_manager.h"
#include "core/save_local_manager.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "core/time_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/offline_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/top_grid_manager.h"
#include "economy/zhangjie_manager.h"
#include "economy/zhaocha_manager.h"
#include "engine/base/log.h"
#include "engine/scene/fields.h"
#include "menu/center_manager.h"
#include "menu/guide_manager.h"
#include "menu/head_manager.h"
#include "menu/npc_manager.h"
#include "menu/setting_manager.h"
#include "online/invite_manager.h"
#include "online/nation_match_manager.h"
#include "online/push_manager.h"
#include "online/rank_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {
namespace {

// Turns a call without a result into a step that returns true, so it cannot stop the startup. The
// callable is copied into the step, which outlives this function.
template <class F>
MainManager::Step Do(const char* name, F f) {
    return {name, [f] {
                f();
                return true;
            }};
}

}  // namespace

// Building the list runs nothing; each manager is touched only when Start calls its step. A step
// that must be able to stop the startup has to return its own bool, as GameDataManager.Init does,
// and not go through Do.
std::vector<MainManager::Step> MainManager::StartupSteps() {
    return {
        Do("SaveLocalManager.InitSaveData", [] { SaveLocalManager::Instance()->InitSaveData(); }),
        {"GameDataManager.Init", [] { return GameDataManager::Instance()->Init(); }},
        Do("MainManager.Init", [] { MainManager::Instance()->Init(); }),
        Do("MainManager.InitUi", [] { MainManager::Instance()->InitUi(); }),
        Do("CenterManager.Init", [] { CenterManager::Instance()->Init(); }),
        Do("SettingManager.Init", [] { SettingManager::Instance()->Init(); }),
        Do("ZhangjieManager.Init", [] { ZhangjieManager::Instance()->Init(); }),
        Do("BattleManager.Init", [] { BattleManager::Instance()->Init(); }),
        Do("MoneyManager.Init", [] { MoneyManager::Instance()->Init(); }),
        Do("EquipManager.Init", [] { EquipManager::Instance()->Init(); }),
        Do("ShopManager.Init", [] { ShopManager::Instance()->Init(); }),
        Do("TiliManager.Init", [] { TiliManager::Instance()->Init(); }),
        Do("TimeManager.Init", [] { TimeManager::Instance()->Init(); }),
        Do("RoleManager.Init", [] { RoleManager::Instance()->Init(); }),
        Do("NationMatchManager.Init", [] { NationMatchManager::Instance()->Init(); }),
        Do("GuideManager.Init", [] { GuideManager::Instance()->Init(); }),
        Do("NPCManager.Init", [] { NPCManager::Instance()->Init(); }),
        Do("AudioManager.Init", [] { AudioManager::Instance()->Init(); }),
        Do("OfflineManager.Init", [] { OfflineManager::Instance()->Init(); }),
        Do("DungeonManager.Init", [] { DungeonManager::Instance()->Init(); }),
        Do("TAManager.Init", [] { TAManager::Instance()->Init(); }),
        Do("PushManager.Init", [] { PushManager::Instance()->Init(); }),
        Do("InviteManager.Init", [] { InviteManager::Instance()->Init(); }),
        Do("NewcomerManager.Init", [] { NewcomerManager::Instance()->Init(); }),
        Do("HeadManager.Init", [] { HeadManager::Instance()->Init(); }),
        Do("RankManager.Init", [] { RankManager::Instance()->Init(); }),
        Do("ZhaoChaManager.Init", [] { ZhaoChaManager::Instance()->Init(); }),
        Do("MainManager.CreateCheatPanel", [] { MainManager::Instance()->CreateCheatPanel(); }),
        Do("TopGridManager.UpdateTopGrid", [] { TopGridManager::Instance()->UpdateTopGrid(true); }),
        Do("HeadManager.UpdateRed", [] { HeadManager::Instance()->UpdateRed(); }),
    };
}

void MainManager::Start() {
    if (startupDone_) return;
    // Set before the steps run, so a second call returns at once even while the first is still
    // working, and a startup that stopped early is not tried again.
    startupDone_ = true;
    StartupTrace::Begin();
    for (const Step& step : StartupSteps()) {
        engine::Log::Info("启动: " + step.name);
        StartupTrace::BeginStep();
        // Leaving the loop with break, not return, lets StartupTrace::End run after a failed step
        // as well.
        if (!step.run()) break;
    }
    StartupTrace::End();
}

void MainManager::Init() {
    StartupTrace::Note(this, __func__);
    canvas = engine::Find("Canvas");
}

void MainManager::InitUi() {
    StartupTrace::Note(this, __func__);
    TopGridManager::Instance()->InitUI();
    InviteManager::Instance()->InitUI();
    NewcomerManager::Instance()->InitUI();
    TopGridManager::Instance()->UpdateLeftGrid();
}

void MainManager::CreateCheatPanel() {
    StartupTrace::Note(this, __func__);
    // Without a cheatTrans set there is no panel, and the step still counts as done.
    if (!cheatTrans) return;
    if (engine::GameObject* panel = engine::Instantiate(cheatTrans.get())) panel->SetActive(true);
}

engine::GameObject* MainManager::Canvas() {
    // Looking the canvas up on demand lets callers come before the MainManager.Init step, and a
    // lookup that found nothing is repeated on the next call. The result can still be null.
    if (!canvas) Init();
    return canvas.get();
}

// Null means that either the canvas or the path was not found, so callers check the result before
// using it, as HeadManager does for its red dot and icon.
engine::GameObject* MainManager::FindOnCanvas(std::string_view path) {
    engine::GameObject* root = Canvas();
    return root ? root->Find(path) : nullptr;
}

void MainManager::Describe(engine::TypeBuilder<MainManager>& b) {
    b.Field("cheatTrans", &MainManager::cheatTrans);
}

}  // namespace game
