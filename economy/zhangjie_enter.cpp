// The chapter tab's buttons: enter (a full loadout and one battle's stamina start the
// shown chapter's battle behind a black fade), sweep (a passed chapter's full reward
// for the stamina, free a few times a day and then by ad), and the special modes.
#include "battle/battle_manager.h"
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/ta_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "economy/mode_entry.h"
#include "economy/money_manager.h"
#include "economy/tili_manager.h"
#include "economy/top_grid_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "menu/setting_manager.h"
#include "progression/equip_manager.h"

namespace game {

using modeentry::NoStamina;

// Redraws the buttons from the current selection and counters and binds their handlers again. It
// is also called from outside this tab, for instance after a stamina ad, so a missing tab or grid
// simply ends it.
void ZhangjieManager::UpdateEnter() {
    engine::GameObject* grid = zhangjieTab ? zhangjieTab->Find("btnGrid") : nullptr;
    if (!grid) return;
    engine::GameObject* btn = grid->Find("btn");
    engine::GameObject* raid = grid->Find("raidBtn");
    // 1.
    const std::string cost = "X" + std::to_string(TiliManager::Instance()->perBattleTili);
    ui::SetLabel(ui::Under(btn, "count"), cost);
    ui::SetLabel(ui::Under(raid, "count"), cost);
    // 2. The sweep, for the chapters already passed.
    if (raid) {
        // With progress at chapter 3 the button shows for chapters 1 and 2, but not for 3 itself.
        raid->SetActive(curSelectZhangjie < curZhangjieLevel);
        // May be negative, because Init sets no upper limit for the saved count: 3 used of 2 gives
        // -1. The tests below treat that like 0 and offer the ad.
        const int64_t r = int64_t{maxRaidCount} - curRaidCount;
        ui::SetLabel(ui::Under(raid, "remainGo/text"),
                     "今日剩余<color=#3CFF00>" + std::to_string(r) + "</color>次");
        ui::SetShown(ui::Under(raid, "remainGo"), r > 0);
        ui::SetShown(ui::Under(raid, "adGo"), r <= 0);
        if (engine::GameObject* icon = raid->Find("adGo/adIcon"))
            MoneyManager::Instance()->RefreshAdIcon(icon->GetComponent<engine::Image>(), false);
        ui::Bind(raid, [] { ZhangjieManager::Instance()->OnRaidClick(); });
    }
    // 3.
    ui::Bind(btn, [] { ZhangjieManager::Instance()->OnEnterClick(); });
    // 6.
    ui::Bind(grid->Find("dungeonBtn"), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        ToolManager::Instance()->HideBlack(nullptr, 0.3f);
        DungeonManager* dungeon = DungeonManager::Instance();
        if (dungeon->dungeonTab) dungeon->dungeonTab->SetActive(true);
        dungeon->UpdateDungeonTab();
        // False picks the layout without the avatar head.
        TopGridManager::Instance()->UpdateTopGrid(false);
    });
    // 7.
    if (btn) {
        // A tween still running would overwrite the scale set next, and one stopped midway would
        // leave the button at an odd size.
        engine::Tween::Kill(btn);
        btn->transform().SetLocalScale({1, 1, 1});
    }
}

void ZhangjieManager::OnEnterClick() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    // Tested before the payment, so an incomplete loadout costs no stamina.
    if (!modeentry::LoadoutReady()) return;
    const int32_t cost = TiliManager::Instance()->perBattleTili;
    if (!MoneyManager::Instance()->UseMoney("体力", static_cast<float>(cost), "主线战斗")) {
        NoStamina();
        return;
    }
    // Copied at the click, so the callback enters the chapter that was paid for even if the
    // selection changes before it runs.
    const int32_t chapter = curSelectZhangjie;
    ToolManager::Instance()->ShowBlack(
        [chapter] {
            BattleManager::Instance()->EnterBattle(chapter, false, 0);
            ToolManager::Instance()->HideBlack(nullptr, 0.5f);
        },
        0.5f);
}

// Only compares the balance here, since PayRaid does the spending on both the free and the ad
// path. Having exactly the cost is enough. A player short of stamina is turned away before any ad
// is offered.
void ZhangjieManager::OnRaidClick() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    if (MoneyManager::Instance()->tiliCount < TiliManager::Instance()->perBattleTili) {
        NoStamina();
        return;
    }
    if (int64_t{maxRaidCount} - curRaidCount > 0) {
        // Counted before UpdateEnter reads it: with 1 of 2 used this makes 2, and the redraw swaps
        // the remaining count for the ad sign.
        ++curRaidCount;
        PayRaid();
        UpdateEnter();
        return;
    }
    // Sweeps by ad do not count against the day's free ones.
    AdManager::Instance()->ShowAd(
        [] {
            // This path leaves curRaidCount alone, so the button's text stays valid and only its
            // ad icon is refreshed.
            ZhangjieManager* self = ZhangjieManager::Instance();
            self->PayRaid();
            engine::GameObject* icon = self->zhangjieTab
                                           ? self->zhangjieTab->Find("btnGrid/raidBtn/adGo/adIcon")
                                           : nullptr;
            if (icon)
                MoneyManager::Instance()->RefreshAdIcon(icon->GetComponent<engine::Image>(), false);
        },
        ad_placement::kSweep);
}

void ZhangjieManager::PayRaid() {
    // Read once, so the reward pop-up and the analytics event name the same chapter.
    const int32_t s = curSelectZhangjie;
    // The balance was tested just before.
    MoneyManager::Instance()->UseMoney(
        "体力", static_cast<float>(TiliManager::Instance()->perBattleTili), "扫荡");
    // Passes the chapter's full wave count, not curZhangjieWave, which belongs to the highest
    // unlocked chapter.
    BattleManager::Instance()->ShowRiadPop(s, GetMaxWave(s));
    TAManager::Instance()->StageSweep(s);
}

}  // namespace game
