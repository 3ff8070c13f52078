// The gold challenge: its pop-up with today's map, the records and the tries, and the
// run's clock with its bar of gold, kills and time left.
#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/time_manager.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "economy/mode_entry.h"
#include "economy/money_manager.h"
#include "engine/scene/game_object.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"

namespace game {

using engine::GameObject;

namespace {

// The clock routine is started and stopped by this name, so both calls must use the same one.
const char* const kGoldClock = "GoldClgTimeIe";
// The warning effect when 30 seconds are left, and how long it shows.
constexpr int32_t kWarningPs = 41;
constexpr int32_t kWarningAt = 30;
constexpr float kWarningSeconds = 6;

}  // namespace

void DungeonManager::OpenGoldChallengePop() {
    ToolManager::Instance()->HideBlack(nullptr, 0.5f);
    if (!goldChallengePop) return;
    goldChallengePop->SetActive(true);
    ui::Bind(ui::Under(goldChallengePop, "returnBtn"), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        DungeonManager* self = DungeonManager::Instance();
        self->CloseGoldChallengePop();
        self->UpdateDungeonTab();
    });
}

void DungeonManager::CloseGoldChallengePop() {
    // As with the daily pop, closing one that is already hidden does nothing, not even HideBlack.
    if (!goldChallengePop || !goldChallengePop->activeSelf()) return;
    ToolManager::Instance()->HideBlack(nullptr, 0.5f);
    goldChallengePop->SetActive(false);
}

// The rotation runs over as many maps as goldEnemyInfoList holds, where the daily pop has a fixed
// four; an empty list gives index 0.
void DungeonManager::UpdateGoldChallengePop() {
    // 1. The battle reads today's map from here, pop or no pop.
    curGoldMapIndex = RotationIndex(goldEnemyInfoList.size());
    GameObject* pop = goldChallengePop.get();
    if (!pop) return;
    ShowMapPicture(pop, goldMapEnterIndex, curGoldMapIndex, "一站到底");
    // The info button captures this total as it stands at the redraw, while the daily pop works it
    // out at the click.
    const int32_t tries = maxGoldChallengeCount_free + maxGoldChallengeCount_ad;
    // 2.
    ui::Bind(ui::Under(pop, "title/infoBtn"), [tries] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        DungeonManager* self = DungeonManager::Instance();
        GameObject* grid = ui::Under(self->goldRulePop, "content/grid");
        // The tries line is the fourth entry of these rules. Without a grid the node is null, and
        // SetLabel skips it.
        ui::SetLabel(ui::Under(grid ? grid->child(3) : nullptr, "content"),
                     "每天最多挑战" + std::to_string(tries) + "次，跨天不累积");
        CenterManager::Instance()->OpenPop(self->goldRulePop.get(), nullptr, false);
    });
    // 3. The records are whole numbers.
    ui::SetLabel(ui::Under(pop, "reward/bg/count"),
                 std::to_string(ClampedCount<int32_t>(maxGoldJifen)));
    ui::SetLabel(ui::Under(pop, "reward/bg/killCount"), std::to_string(maxGoldKill));
    // Both numbers count free and ad tries together: 1 free and 2 by ad, with one settled, reads
    // 2/3 even when the next try still needs an ad.
    ui::SetLabel(ui::Under(pop, "remain"), "今日剩余次数:" + std::to_string(GetRemainGoldCount()) +
                                               "/" + std::to_string(tries));
    // 4 to 6.
    BindEntryButtons(pop, {.settled = curGoldChallengeCount,
                           .tries = tries,
                           .hasFree = hasFreeGoldChallengeCount,
                           .stamina = enterGoldNeedTili,
                           .enter = [] { DungeonManager::Instance()->OnGoldEnterClick(); },
                           .ad = ad_placement::kMoreGoldChallenges,
                           .afterAd =
                               [] {
                                   DungeonManager* self = DungeonManager::Instance();
                                   self->hasFreeGoldChallengeCount = true;
                                   self->UpdateGoldChallengePop();
                               }});
}

// The same order as the daily start, loadout before stamina, so that a refused loadout spends
// none.
void DungeonManager::OnGoldEnterClick() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    if (!modeentry::LoadoutReady()) return;
    if (!MoneyManager::Instance()->UseMoney("体力", static_cast<float>(enterGoldNeedTili),
                                            "一站到底")) {
        modeentry::NoStamina();
        return;
    }
    // At once: no fade and no modifiers.
    BattleManager::Instance()->EnterBattle(1, false, 2);
}

// Does not reset curGoldClgTime: a clock started again after a stop counts on from where it was,
// and a new run needs ResetGoldClgTime as well.
void DungeonManager::StartGoldClgTime() {
    StartRoutine(GoldClgTimeIe(), kGoldClock);
}

void DungeonManager::StopGoldClgTime() {
    StopRoutine(kGoldClock);
}

// Each pass counts one second, writes the label, then tests for the warning and for the end. A run
// of 90 seconds warns after 60 and settles after 90.
engine::Routine DungeonManager::GoldClgTimeIe() {
    MainManager* main = MainManager::Instance();
    // Looked up once and held as a Ref, since the routine sleeps between uses and the node may go
    // meanwhile.
    engine::Ref<GameObject> label(main->FindOnCanvas("BattleUI/top/goldBattleTop/timeBg/time"));
    // Game time: the clock stands still while the battle is paused and runs faster at
    // double speed. The label is first written after the first second.
    while (true) {
        co_await engine::WaitSeconds{1.f};
        ++curGoldClgTime;
        const int32_t r = GetGoldClgRemainTime();
        // A clock resumed at or past its limit gives a value below 0; the label then shows 0, and
        // the end test below still catches it.
        ui::SetLabel(label.get(), TimeManager::FormatTime(r > 0 ? r : 0, 2));
        // Equality makes the effect appear once, as the time left falls by one each pass. A run of
        // 30 seconds or less skips it, because the first pass already finds 29 or fewer.
        if (r == kWarningAt)
            SpawnChildEffect(EffectTemplate(BattleManager::Instance()->battlePsArr, kWarningPs),
                             main->FindOnCanvas("BattleUI/speedAddPsPos"), kWarningSeconds);
        if (r <= 0) {
            BattleManager* battle = BattleManager::Instance();
            battle->ShowSettle(false, battle->battleZhangjieLevel, 1);
            // Ends the clock with the run; another pass would find no time left again and settle a
            // second time.
            co_return;
        }
    }
}

// The label gets a whole number, while settleGoldJifen keeps its fraction for later sums.
void DungeonManager::UpdateGoldRewardUI() {
    ui::SetLabel(goldClgRewardCountText.get(),
                 std::to_string(ClampedCount<int32_t>(settleGoldJifen)));
    ui::SetLabel(goldClgKillCountText.get(), std::to_string(settleGoldKill));
}

// Only the floating "+" number at the gold label; the run's total is not changed here.
void DungeonManager::ShowGoldGetEffect(int32_t count) {
    if (goldClgRewardCountText)
        MoneyManager::Instance()->ShowCountText(goldClgRewardCountText.get(), count, 2, "+");
}

}  // namespace game
