// The daily challenge's pop-up: today's map, rule, bonus and handicap, the four point
// boxes with the bar of today's points, and the buttons that start a try, buy one more
// with an ad, or say none is left.
#include <algorithm>

#include "battle/battle_manager.h"
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/save_local_manager.h"
#include "core/ta_manager.h"
#include "core/table_access.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/box_widgets.h"
#include "economy/dungeon_manager.h"
#include "economy/mode_entry.h"
#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/center_manager.h"

namespace game {

using engine::GameObject;

namespace {

// The boxes drawn, and also the least number of needs the bar asks for, since it reads entry 3.
constexpr size_t kBoxes = 4;
// The daily challenge has four maps, whatever the sheet's map cells say.
constexpr size_t kDailyMaps = 4;

}  // namespace

// enterIndex turns the 0-based rotation index into a 1-based picture number. An index outside the
// list becomes 0, for which ShowNumbered hides all the pictures and returns false, so the warning
// is logged.
void DungeonManager::ShowMapPicture(GameObject* pop, const std::vector<int32_t>& enterIndex,
                                    int32_t map, const char* what) {
    GameObject* maps = ui::Under(pop, "bg/map");
    if (!maps) return;
    const int32_t number =
        InTable(enterIndex.size(), map) ? enterIndex[static_cast<size_t>(map)] : 0;
    if (!ui::ShowNumbered(maps, number))
        engine::Log::Warning(std::string(what) + "地图编号 " + std::to_string(number) +
                             " 没有对应的图片");
}

void DungeonManager::OpenDailyChallengePop() {
    ToolManager::Instance()->HideBlack(nullptr, 0.5f);
    if (!dailyChallengePop) return;
    dailyChallengePop->SetActive(true);
    ui::Bind(ui::Under(dailyChallengePop, "returnBtn"), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        DungeonManager* self = DungeonManager::Instance();
        self->CloseChallengePop();
        self->UpdateDungeonTab();
    });
}

void DungeonManager::CloseChallengePop() {
    // The test for an already hidden pop keeps HideBlack from running when there is nothing to
    // close.
    if (!dailyChallengePop || !dailyChallengePop->activeSelf()) return;
    ToolManager::Instance()->HideBlack(nullptr, 0.5f);
    dailyChallengePop->SetActive(false);
}

// Redraws the pop from the current counts and points, and runs again after an ad's try and after a
// box claim. anima only decides whether the bar and its number glide to the new points or jump
// there.
void DungeonManager::UpdateDailyChallengePop(bool anima) {
    // 1. The battle reads today's map from here, pop or no pop.
    curDcMapIndex = RotationIndex(kDailyMaps);
    GameObject* pop = dailyChallengePop.get();
    if (!pop) return;
    ShowMapPicture(pop, dcMapEnterIndex, curDcMapIndex, "每日挑战");
    // 2.
    ui::Bind(ui::Under(pop, "title/infoBtn"), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        DungeonManager* self = DungeonManager::Instance();
        // The limits are read at the click, not at the redraw, so the rule text follows the tables
        // held then. It goes to the second entry of the rule list.
        const int32_t tries = self->maxDailyChallengeCount_free + self->maxDailyChallengeCount_ad;
        GameObject* grid = ui::Under(self->dcRulePop, "content/grid");
        ui::SetLabel(ui::Under(grid ? grid->child(1) : nullptr, "content"),
                     "每天最多挑战" + std::to_string(tries) + "次，跨天不累积");
        CenterManager::Instance()->OpenPop(self->dcRulePop.get(), nullptr, false);
    });
    // 3. Today's bonus and handicap.
    GameObject* grid = ui::Under(pop, "buff/grid");
    GameObject* infoPop = ui::Under(pop, "infoPop");
    if (grid) {
        GameObject* up = grid->child(0);
        GameObject* down = grid->child(1);
        // An empty list gives rotation index 0, which lies outside it; the test then leaves the
        // icon as it is instead of reading past the list.
        if (InTable(dcUpBuffIndexList.size(), GetDcBuffIndex()))
            ShowModifierIcon(ui::Under(up, "image"),
                             dcUpBuffIndexList[static_cast<size_t>(GetDcBuffIndex())]);
        if (InTable(dcDownBuffIndexList.size(), GetDcDebuffIndex()))
            ShowModifierIcon(ui::Under(down, "image"),
                             dcDownBuffIndexList[static_cast<size_t>(GetDcDebuffIndex())]);
        // The text is built when the function runs, and -1 makes it that day's entry.
        BindBuffIcon(up, infoPop, [] { return DungeonManager::Instance()->GetDcBuffDes(-1); });
        BindBuffIcon(down, infoPop, [] { return DungeonManager::Instance()->GetDcDebuffDes(-1); });
    }
    // 4, 5.
    UpdateDailyBoxes();
    UpdateDailyBar(anima);
    // 6 to 8.
    BindEntryButtons(pop, {.settled = curDailyChallengeCount,
                           .tries = maxDailyChallengeCount_free + maxDailyChallengeCount_ad,
                           .hasFree = hasFreeDcCount,
                           .stamina = enterNeedTili,
                           .enter = [] { DungeonManager::Instance()->OnDailyEnterClick(); },
                           .ad = ad_placement::kMoreDailyChallenges,
                           .afterAd =
                               [] {
                                   // With the free try set, the redraw swaps the ad button for the
                                   // entry button.
                                   DungeonManager* self = DungeonManager::Instance();
                                   self->hasFreeDcCount = true;
                                   self->UpdateDailyChallengePop(false);
                               }});
}

// One of the three buttons shows at a time. With 3 tries, 1 settled and a free one at hand shows
// btn, 1 settled without a free one shows addBtn, and 3 settled shows noBtn whatever hasFree says.
void DungeonManager::BindEntryButtons(GameObject* pop, EntryButtons e) {
    const bool left = e.settled < e.tries;
    GameObject* btn = ui::Under(pop, "btn");
    GameObject* addBtn = ui::Under(pop, "addBtn");
    ui::SetShown(btn, left && e.hasFree);
    ui::SetShown(addBtn, left && !e.hasFree);
    ui::SetShown(ui::Under(pop, "noBtn"), !left);
    ui::SetLabel(ui::Under(btn, "count"), "X" + std::to_string(e.stamina));
    if (addBtn) MoneyManager::Instance()->RefreshAdIcon(addBtn, false);
    // e is this function's own copy, so its callbacks can be moved into the handlers, which
    // outlive the call.
    ui::Bind(btn, std::move(e.enter));
    // The try bought is saved at once.
    ui::Bind(addBtn, [ad = e.ad, afterAd = std::move(e.afterAd)] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        AdManager::Instance()->ShowAd(
            [afterAd] {
                // The grant must come before the save; the other way round, the saved record would
                // lack the new try.
                afterAd();
                SaveLocalManager::Instance()->SaveAsJSON();
            },
            ad);
    });
}

void DungeonManager::UpdateDailyBoxes() {
    GameObject* treasure = ui::Under(dailyChallengePop, "reward/treasure");
    if (!treasure) return;
    // A need list shorter than four leaves the remaining boxes untouched.
    for (size_t i = 0; i < kBoxes && i < dcTreasureNeedJifen.size(); ++i) {
        GameObject* box = treasure->child(i);
        if (!box) break;
        // A missing or short claim list reads as not claimed, so the box is drawn closed; a click
        // on such a box returns early in OnDailyBoxClick.
        const bool claimed =
            claimDcRewardState && i < claimDcRewardState->size() && (*claimDcRewardState)[i];
        const bool claimable = dcTreasureNeedJifen[i] <= curDcJifen;
        ui::SetShown(ui::Under(box, "close"), !claimed);
        ui::SetShown(ui::Under(box, "open"), claimed);
        ui::SetLabel(ui::Under(box, "title"), std::to_string(dcTreasureNeedJifen[i]));
        // Called with false as well, which is what ends the shake once a box has been claimed.
        boxes::ShakeClosedBox(box->Find("close"), claimable && !claimed);
        ui::SetShown(ui::Under(box, "close/tip"), claimable && !claimed);
        ui::Bind(box->Find("btn"), [i] { DungeonManager::Instance()->OnDailyBoxClick(i); });
    }
}

// A claimed box only bounces, a reached one pays out, and one still short of its points bounces
// and shows its contents. The claimed test must come first: claiming leaves curDcJifen as it is,
// so the box still counts as reached and would pay again.
void DungeonManager::OnDailyBoxClick(size_t i) {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    GameObject* box = ui::Under(dailyChallengePop, "reward/treasure");
    box = box ? box->child(i) : nullptr;
    if (!box || !claimDcRewardState || i >= claimDcRewardState->size() ||
        i >= dcTreasureNeedJifen.size())
        return;
    // Back to full size first, so that a tap during a bounce does not start the next one from a
    // half-scaled box.
    box->transform().SetLocalScale({1, 1, 1});
    if ((*claimDcRewardState)[i]) {
        ToolManager::ScaleTransOnClick(box);
        return;
    }
    if (dcTreasureNeedJifen[i] <= curDcJifen) {
        MoneyManager* money = MoneyManager::Instance();
        // The pop-up and the flying icons use what the money manager returns as granted, not the
        // list that was asked for.
        const RewardDic granted =
            money->GetRewardFromDic(GetDcTreasureReward(static_cast<int32_t>(i)), "每日挑战宝箱");
        money->OpenCommonRewardPop(granted, [granted] {
            for (const auto& [key, count] : granted)
                MoneyManager::Instance()->FlyMoney(key, nullptr);
        });
        (*claimDcRewardState)[i] = true;
        // Relies on the claim flag set just before: the redraw now shows the box open and stops
        // its shake.
        UpdateDailyChallengePop(false);
        UpdateTip();
        TAManager::Instance()->DailyChallengeBoxClaim(
            ZhangjieManager::Instance()->curZhangjieLevel - 1, static_cast<int32_t>(i) + 1,
            GetDcBuffDes(-1), GetDcDebuffDes(-1));
        return;
    }
    ToolManager::ScaleTransOnClick(box);
    boxes::ShowRewardTip(ui::Under(dailyChallengePop, "rewardTip"), box,
                         GetDcTreasureReward(static_cast<int32_t>(i)));
}

// The bar runs from the first box's need to the fourth's, not from zero. With needs of 10 and 50,
// 30 points fill (30 - 10) / 40 = 0.5; 10 points or fewer leave it empty, and 50 or more fill it.
void DungeonManager::UpdateDailyBar(bool anima) {
    GameObject* fillNode = ui::Under(dailyChallengePop, "reward/fillBg/fill");
    GameObject* countNode = ui::Under(dailyChallengePop, "reward/jifenCount");
    if (dcTreasureNeedJifen.size() < kBoxes) return;
    // The workbook check keeps the fourth need above the first.
    const float first = static_cast<float>(dcTreasureNeedJifen[0]);
    const float span = static_cast<float>(dcTreasureNeedJifen[3]) - first;
    const float fill =
        span > 0 ? std::clamp((static_cast<float>(curDcJifen) - first) / span, 0.f, 1.f) : 0.f;
    const float points = static_cast<float>(curDcJifen);
    auto* image = fillNode ? fillNode->GetComponent<engine::Image>() : nullptr;
    auto* label = countNode ? countNode->GetComponent<engine::Text>() : nullptr;
    // Both tweens are stopped even when nothing is to glide, or an older one would overwrite the
    // values set here. The number's tween is found through countNode, the target it is given
    // below.
    if (image) engine::Tween::Kill(image);
    if (countNode) engine::Tween::Kill(countNode);
    if (!anima) {
        if (image) image->fillAmount = fill;
        if (label) label->SetText(std::to_string(curDcJifen));
        // Remembered so that a later animated update counts up from the number now on the label.
        shownDcJifen_ = points;
        return;
    }
    if (image) engine::Tween::Fill(image, fill, 1).SetDelay(0.25f);
    if (label) {
        engine::Ref<engine::Text> shown(label);
        engine::Tween::Float(shownDcJifen_, points, 1,
                             [shown](float v) {
                                 // The cast drops the fraction, so 12.8 shows as 12. The label may
                                 // be gone by the time a delayed step runs, hence the test.
                                 if (shown) shown->SetText(std::to_string(static_cast<int32_t>(v)));
                             })
            .SetDelay(0.25f)
            .SetTarget(countNode);
    }
    // Stored at once rather than when the tween ends: a redraw in mid-count starts its tween from
    // this total, not from the number then on the label.
    shownDcJifen_ = points;
}

// The loadout is checked before stamina is spent, so a start refused there costs nothing.
void DungeonManager::OnDailyEnterClick() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    if (!modeentry::LoadoutReady()) return;
    if (!MoneyManager::Instance()->UseMoney("体力", static_cast<float>(enterNeedTili),
                                            "每日挑战")) {
        modeentry::NoStamina();
        return;
    }
    // Today's entries are fixed for the battle before it is entered. The modifier queries read
    // these two fields, so a day change during the fight does not swap its bonus or handicap.
    tempBuffIndex = GetDcBuffIndex();
    tempDebuffIndex = GetDcDebuffIndex();
    BattleManager::Instance()->EnterBattle(1, false, 1);
    InitBattleBuffTrans(false);
}

}  // namespace game
