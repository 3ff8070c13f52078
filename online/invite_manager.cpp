/*
 * Runs the invite rewards' entry button and pop-up. InitUI makes the hidden entry, Init finds the
 * pop-up and wires its buttons, and SetInviteView picks the tier to show from rewardData, count
 * and record. ReceiveReward grants the tier that SetInviteView left in `current`, so the view has
 * to be drawn before a claim can do anything. A claim moves `record` forward, and the reward
 * pop-up's callback then redraws the view.
 */
#include "online/invite_manager.h"

#include <algorithm>

#include "core/audio_manager.h"
#include "core/majia_param_manager.h"
#include "core/save_local_manager.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "economy/top_grid_manager.h"
#include "engine/scene/fields.h"
#include "engine/ui/image.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"
#include "online/share_manager.h"

namespace game {

using ui::Bind;
using ui::SetLabel;
using ui::SetShown;

void InviteManager::InitUI() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    engine::GameObject* grid = main->FindOnCanvas("MainTab/ZhangjieTab/topLeftGrid");
    // Without the template or the grid no entry is made and enterBtn stays unset, which is why the
    // later code tests it before use.
    if (enterTemplate && grid) {
        engine::GameObject* enter = engine::Instantiate(enterTemplate.get(), grid);
        enter->name = "inviteEnter";
        enterBtn = enter->GetComponent<engine::Button>();
        enter->SetActive(false);
    }
    TopGridManager::Instance()->UpdateLeftGrid();
}

void InviteManager::Init() {
    StartupTrace::Note(this, __func__);
    // Returning here leaves invitePop unset and both pop-up buttons without their handlers.
    if (MajiaParamManager::Instance()->CheckCloseShare(SaveLocalManager::Instance()->appid()))
        return;
    invitePop = MainManager::Instance()->FindOnCanvas("Pop/invitePop");
    InitInvite();
}

engine::GameObject* InviteManager::PopNode(const std::string& path) const {
    return ui::Under(invitePop, path);
}

void InviteManager::InitInvite() {
    Bind(PopNode("content/btn"), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        // No invite is sent: there is no channel to send one through.
        if (ShareManager::Instance()->noShare) ShareManager::Instance()->ShareInvite([] {});
    });
    Bind(PopNode("content/receive"), [] { InviteManager::Instance()->ReceiveReward(); });
}

int32_t InviteManager::LargestThreshold() const {
    // Zero when no tiers are loaded; as record starts at 0, "record >= largest" then already reads
    // as nothing left to claim.
    int32_t largest = 0;
    for (const auto& [threshold, rewards] : rewardData) largest = std::max(largest, threshold);
    return largest;
}

void InviteManager::ShowEnter(bool shown) {
    if (enterBtn) enterBtn->gameObject()->SetActive(shown);
    // The grid is updated after the entry is switched, so that it works from the new visibility.
    TopGridManager::Instance()->UpdateLeftGrid();
}

void InviteManager::ReceiveReward() {
    // A second press before the view is redrawn would grant the same tier again.
    if (record >= current) return;
    // Tiers can be replaced through InitData after the view was drawn, so the threshold on show
    // may no longer be a key.
    auto tier = rewardData.find(current);
    if (tier == rewardData.end()) return;
    const TierRewards rewards = tier->second;
    MoneyManager* money = MoneyManager::Instance();
    money->GetRewardFromDic(rewards, "邀请奖励");
    // Recorded before the pop-up opens, so the redraw in its callback already moves on to the next
    // tier and another press stops at the first test.
    record = current;
    money->OpenCommonRewardPop(rewards, [] {
        InviteManager* invite = InviteManager::Instance();
        invite->SetInviteView(invite->count);
    });
    // With tiers at 3, 5 and 10, claiming 10 leaves nothing to offer, so the entry and the pop-up
    // are both hidden.
    if (record >= LargestThreshold()) {
        ShowEnter(false);
        SetShown(invitePop.get(), false);
    }
    TAManager::Instance()->InviteReward(count, level, rewards);
}

void InviteManager::SetInviteView(int32_t inviteCount) {
    count = inviteCount;
    if (rewardData.empty() || record >= LargestThreshold()) {
        ShowEnter(false);
        return;
    }
    ShowEnter(true);
    if (enterBtn)
        Bind(enterBtn->gameObject(), [] {
            AudioManager::Instance()->PlayAudio("按钮点击", false);
            CenterManager::Instance()->OpenPop(InviteManager::Instance()->invitePop.get(), nullptr,
                                               false);
        });

    // Finds the first tier that is either not reached or not yet claimed, which relies on
    // ascending thresholds. With tiers 3, 5 and 10 and 6 friends, record 3 stops at 5 (level 2,
    // claimable), while record 5 stops at 10 (level 3, not claimable).
    level = 0;
    bool claimable = false;
    int32_t threshold = 0;
    const TierRewards* rewards = nullptr;
    for (const auto& [t, tierRewards] : rewardData) {
        ++level;
        threshold = t;
        rewards = &tierRewards;
        if (count < t) break;
        if (record < t) {
            claimable = true;
            break;
        }
    }
    current = threshold;

    // The claim and invite buttons share one condition, so just one of them is meant to show at a
    // time.
    SetShown(PopNode("content/receive"), claimable);
    SetShown(PopNode("content/btn"), !claimable);
    // Capped at the threshold: 12 friends against an unclaimed tier of 10 read "10/10", and the
    // bar doesn't run past full.
    const int32_t reached = std::min(count, threshold);
    SetLabel(PopNode("content/pressCount"),
             std::to_string(reached) + "/" + std::to_string(threshold));
    SetLabel(PopNode("content/desc"),
             "成功邀请 " + std::to_string(threshold) + " 名好友即可获得奖励");
    // The bar shows the same share as the label, 6 of 10 filling 0.6; a threshold of 0 gives an
    // empty bar instead of a division by zero.
    if (engine::GameObject* press = PopNode("content/press"))
        if (auto* image = press->GetComponent<engine::Image>())
            image->fillAmount =
                threshold > 0 ? static_cast<float>(reached) / static_cast<float>(threshold) : 0.f;

    if (engine::GameObject* grid = PopNode("content/grid")) {
        // The old cells go first, or each redraw would add the new tier's rewards to those of the
        // last one.
        ToolManager::ClearChild(grid);
        MoneyManager* money = MoneyManager::Instance();
        // The pointer is set by now: empty tiers returned at the top, so the search loop ran at
        // least once.
        for (const auto& [key, n] : *rewards) {
            if (!money->rewardCell) break;
            engine::GameObject* cell = engine::Instantiate(money->rewardCell.get(), grid);
            cell->SetActive(true);
            money->FillRewardCell(cell, key, "x" + std::to_string(n),
                                  key.find("[碎片]") != std::string::npos);
        }
    }
    if (enterBtn) SetShown(enterBtn->gameObject()->Find("tip"), claimable);
}

void InviteManager::Describe(engine::TypeBuilder<InviteManager>& b) {
    b.Field("enterTemplate", &InviteManager::enterTemplate);
}

}  // namespace game
