// The special-modes screen: its three mode cells with their tries left, locks and red
// dots, the midnight countdown on the cells and the pop-ups, and the presses a resumed
// mode battle and the tab bar make on it.
#include "core/audio_manager.h"
#include "core/startup_trace.h"
#include "core/time_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "economy/top_grid_manager.h"
#include "economy/zhangjie_manager.h"
#include "economy/zhaocha_manager.h"
#include "engine/base/log.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"

namespace game {

using engine::GameObject;

// The nodes are looked up first because every later step reaches its labels and buttons through
// these fields. UpdateTip comes last since it reads the box dots that the daily pop-up's redraw
// leaves behind.
void DungeonManager::Init() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    dungeonTab = main->FindOnCanvas("SpPop/DungeonTab");
    dailyChallengeTrans = ui::Under(dungeonTab, "scroll/view/content/dailyChallenge");
    goldChallengeTrans = ui::Under(dungeonTab, "scroll/view/content/goldChallenge");
    zhaoChaChallengeTrans = ui::Under(dungeonTab, "scroll/view/content/zhaochaChallenge");
    dailyChallengePop = main->FindOnCanvas("SpPop/dailyChallengePop");
    goldChallengePop = main->FindOnCanvas("SpPop/goldChallengePop");
    zhaochaChallengePop = main->FindOnCanvas("Pop/zhaoChaChallengePop");
    dcRulePop = main->FindOnCanvas("Pop/dcRulePop");
    goldRulePop = main->FindOnCanvas("Pop/goldRulePop");
    goldClgRewardCountText = main->FindOnCanvas("BattleUI/top/goldBattleTop/rewardBg/count");
    goldClgKillCountText = main->FindOnCanvas("BattleUI/top/goldBattleTop/killBg/count");
    if (!dungeonTab) engine::Log::Error("DungeonManager: 场景缺少 SpPop/DungeonTab");
    StartRoutine(MidnightCountdownIe(), "MidnightCountdownIe");
    UpdateDailyChallengePop(false);
    UpdateGoldChallengePop();
    UpdateZhaoChaTab();
    UpdateTip();
}

// Presses the chapter tab's own button, so entering from code runs the same handler as a tap.
void DungeonManager::EnterDungeon() {
    GameObject* tab = ZhangjieManager::Instance()->zhangjieTab.get();
    ui::Press(ui::Under(tab, "btnGrid/dungeonBtn"));
}

// Type 1 opens the daily challenge and 2 the gold one; other values do nothing. The handlers
// pressed here are bound in UpdateDungeonTab, which must have run before. Neither the lock nor the
// tries left are tested here.
void DungeonManager::EnterDungeonTab(int32_t type) {
    if (type == 1) ui::Press(ui::Under(dailyChallengeTrans, "btn"));
    if (type == 2) ui::Press(ui::Under(goldChallengeTrans, "btn"));
}

// The check on activeSelf keeps the return handler, with its sound and top bar redraw, from
// running when the screen is already closed.
void DungeonManager::ExitDungeon() {
    if (dungeonTab && dungeonTab->activeSelf()) ui::Press(ui::Under(dungeonTab, "returnBtn"));
}

// The unlock chapter has to be passed, not just reached: with unlockLevel 3 the cell is locked at
// chapter 3 and opens at chapter 4.
void DungeonManager::UpdateModeCell(GameObject* cell, int32_t remain, int32_t unlockLevel) {
    if (!cell) return;
    ui::SetLabel(ui::Under(cell, "remainCount"), "今日剩余挑战次数:" + std::to_string(remain));
    // The overlay takes the taps of a locked cell; the buttons themselves test nothing.
    const bool locked = unlockLevel >= ZhangjieManager::Instance()->curZhangjieLevel;
    ui::SetShown(ui::Under(cell, "lockGo"), locked);
    if (locked)
        ui::SetLabel(ui::Under(cell, "lockGo/text"),
                     "通过第" + std::to_string(unlockLevel) + "章后解锁");
}

// Refreshes the daily and gold cells and binds their buttons; the third mode's cell is bound
// separately in UpdateZhaoChaTab. The handlers fetch the manager when pressed and capture nothing.
void DungeonManager::UpdateDungeonTab() {
    UpdateModeCell(dailyChallengeTrans.get(), GetRemainDcCount(), dailyChallangeUnlockLevel);
    UpdateModeCell(goldChallengeTrans.get(), GetRemainGoldCount(), goldChallangeUnlockLevel);
    ui::Bind(ui::Under(dailyChallengeTrans, "btn"), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        DungeonManager* self = DungeonManager::Instance();
        // The pop-up is opened first and redrawn afterwards, so each opening shows the current
        // state.
        self->OpenDailyChallengePop();
        self->UpdateDailyChallengePop(false);
    });
    ui::Bind(ui::Under(goldChallengeTrans, "btn"), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        DungeonManager* self = DungeonManager::Instance();
        self->OpenGoldChallengePop();
        self->UpdateGoldChallengePop();
    });
    ui::Bind(ui::Under(dungeonTab, "returnBtn"), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        ToolManager::Instance()->HideBlack(nullptr, 0.3f);
        DungeonManager* self = DungeonManager::Instance();
        if (self->dungeonTab) self->dungeonTab->SetActive(false);
        TopGridManager::Instance()->UpdateTopGrid(true);
    });
}

// Works out the red dots from the innermost outward: treasure boxes and unclaimed rewards, then
// the mode cells, then the tab button. Call it after anything that changes tries, claims or the
// chapter.
void DungeonManager::UpdateTip() {
    ZhangjieManager* zhangjie = ZhangjieManager::Instance();
    // 1.
    tabTipGo = ui::Under(zhangjie->zhangjieTab, "btnGrid/dungeonBtn/tip");
    // 2. The box dots as the last redraw of the daily pop left them.
    bool boxDot = false;
    if (GameObject* treasure = ui::Under(dailyChallengePop, "reward/treasure"))
        for (GameObject* box : treasure->children())
            if (GameObject* dot = box->Find("close/tip"); dot && dot->activeSelf()) boxDot = true;
    bool unclaimed = false;
    // With no claim state the flag stays false; otherwise a single unclaimed entry is enough to
    // set it.
    if (claimDcRewardState)
        for (bool claimed : *claimDcRewardState) unclaimed = unclaimed || !claimed;
    // 3, 4.
    const int32_t passed = zhangjie->curZhangjieLevel - 1;
    // Passed is the current chapter less one, so this agrees with the lock test in UpdateModeCell:
    // unlock 3 needs chapter 4. A box dot counts even with no tries left, whereas an unclaimed
    // reward counts only while a try remains.
    const bool dailyDot =
        passed >= dailyChallangeUnlockLevel && (boxDot || (unclaimed && GetRemainDcCount() > 0));
    const bool goldDot = passed >= goldChallangeUnlockLevel && GetRemainGoldCount() > 0;
    ui::SetShown(ui::Under(dailyChallengeTrans, "tipGo"), dailyDot);
    ui::SetShown(ui::Under(goldChallengeTrans, "tipGo"), goldDot);
    // 5.
    ui::SetShown(tabTipGo.get(), dailyDot || goldDot);
    // Runs last, once the dot on the tab button has its new state.
    zhangjie->UpdateTip();
}

// An endless routine that writes one text to four labels. The nodes are looked up again on every
// pass, so pop-ups and cells need no refresh of their own when they open.
engine::Routine DungeonManager::MidnightCountdownIe() {
    // Real time: the countdown runs on while a battle stands still.
    while (true) {
        const std::string left =
            "剩余时间：" + TimeManager::FormatTime(TimeManager::GetCurDayRemainTime(), 3);
        ui::SetLabel(ui::Under(dailyChallengeTrans, "remainTime"), left);
        ui::SetLabel(ui::Under(goldChallengeTrans, "remainTime"), left);
        ui::SetLabel(ui::Under(dailyChallengePop, "title/remainTime"), left);
        ui::SetLabel(ui::Under(goldChallengePop, "title/remainTime"), left);
        // The wait is what hands control back; without it the loop would never yield.
        co_await engine::WaitRealSeconds{1.f};
    }
}

void DungeonManager::UpdateZhaoChaTab() {
    ui::Bind(ui::Under(zhaoChaChallengeTrans, "btn"), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        // EnterGame takes two callbacks: the first shows the pop-up, the second only tells the
        // player that all levels are finished.
        ZhaoChaManager::Instance()->EnterGame(
            [] {
                DungeonManager* self = DungeonManager::Instance();
                if (self->zhaochaChallengePop) self->zhaochaChallengePop->SetActive(true);
            },
            [] { TipPop::Instance()->GenerateTip("全部关卡已完成", 1); });
    });
    ui::Bind(ui::Under(zhaochaChallengePop, "returnBtn"), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        DungeonManager* self = DungeonManager::Instance();
        if (self->zhaochaChallengePop) self->zhaochaChallengePop->SetActive(false);
        ZhaoChaManager::Instance()->ExitGame();
    });
}

}  // namespace game
