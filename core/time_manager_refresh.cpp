// The daily reset: the day's counters of the managers, the weekly avatar-frame
// records on a Monday, the shop redrawn, and the push when asked.
#include "battle/battle_manager.h"
#include "core/save_local_manager.h"
#include "core/time_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "menu/head_manager.h"
#include "menu/setting_manager.h"
#include "online/nation_match_manager.h"
#include "progression/role_manager.h"

namespace game {

// Builds the reset as an ordered list of named functions; nothing changes until a step's run is
// called. SaveAsJSON stands last so that it comes after every counter above it has been reset, so
// a new step belongs before it. uploadSave is captured by value because the list outlives this
// call.
std::vector<TimeManager::RefreshStep> TimeManager::RefreshSteps(bool uploadSave) {
    return {
        {"TiliManager",
         [] {
             TiliManager* tili = TiliManager::Instance();
             // Remaining counts are refilled from the manager's own daily figures, while counts of
             // use go back to 0.
             tili->gemRemainCount = tili->GetGemCountDaily();
             tili->adRemainCount = tili->GetAdCountDaily();
         }},
        {"ShopManager",
         [] {
             ShopManager* shop = ShopManager::Instance();
             shop->remainFreeGemCount = shop->GetFreeGemMaxAdCount();
             shop->hasClaimFreeGem = false;
             shop->RefreshDailySale(true);
             shop->remainFreeGoldCount = shop->GetFreeGoldMaxAdCount();
             shop->hasClaimFreeGold = false;
             shop->hasClaimNormalAdBox = false;
             shop->hasClaimGaojiAdBox = false;
             // Zeroed after RefreshDailySale, so the new day starts at 0 whatever that call does
             // to the count.
             shop->curDailyRefreshCount = 0;
         }},
        {"ZhangjieManager", [] { ZhangjieManager::Instance()->curRaidCount = 0; }},
        {"BattleManager",
         [] {
             BattleManager* battle = BattleManager::Instance();
             // Copied from the parameter, so a changed parameter reaches this counter at the next
             // reset.
             battle->doubleSettleCount = battle->doubleSettleCountParam;
         }},
        {"DungeonManager",
         [] {
             DungeonManager* dungeon = DungeonManager::Instance();
             dungeon->curDcJifen = 0;
             dungeon->curDailyChallengeCount = 0;
             dungeon->hasFreeDcCount = true;
             // A new list: the record saved before keeps the old one.
             dungeon->claimDcRewardState = std::vector<bool>(4, false);
             dungeon->curGoldChallengeCount = 0;
             dungeon->hasFreeGoldChallengeCount = true;
         }},
        {"RoleManager",
         [] {
             RoleManager* role = RoleManager::Instance();
             role->roleLevelAdCount = 0;
             role->roleStarAdCount = 0;
         }},
        {"SettingManager", [] { SettingManager::Instance()->feedbackCount = 0; }},
        {"HeadManager", [] { HeadManager::Instance()->prvinceCount = 0; }},
        {"NationMatchManager",
         [] {
             NationMatchManager* nation = NationMatchManager::Instance();
             nation->RefreshTodayEquip();
             nation->curNationChallengeCount = 0;
             nation->hasFreeNationChallengeCount = true;
             nation->nationMaxWave = 1;
             nation->nationHasPass = false;
             nation->todayEequipRefreshCount = 0;
             nation->hasShowNationEnterTip = false;
             // Called once the fields above hold the new day's values, so whatever it reads of
             // them is current.
             nation->UpdateTip();
         }},
        {"Monday",
         [] {
             // The week's frame records go only with a rollover found on a Monday.
             if (GetWeekDay() != 1) return;
             // The return above leaves only this step's function; the shop update and the save
             // after it still run.
             HeadManager* head = HeadManager::Instance();
             head->recordHeadFramePress->clear();
             head->recordHeadFrameReward->clear();
             // The frame in use goes back to the default entry ("默认") together with the records,
             // whichever frame was chosen.
             head->frameId = "默认";
         }},
        {"ShopManager.UpdateShop", [] { ShopManager::Instance()->UpdateShop(); }},
        {"SaveLocalManager.SaveAsJSON",
         [uploadSave] {
             if (uploadSave) SaveLocalManager::Instance()->SaveAsJSON();
         }},
    };
}

// Runs the steps one after another in list order. It does not test whether the day was already
// reset: a second call refills the counts again, so the caller decides when a new day has begun.
void TimeManager::Refresh(bool uploadSave) {
    engine::Log::Info("每日刷新");
    for (const RefreshStep& step : RefreshSteps(uploadSave)) step.run();
}

}  // namespace game
