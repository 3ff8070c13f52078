// The shown chapter's three wave boxes: a reached box is claimed through the reward
// pop-up, a claimed one only bounces (and feeds the hidden gesture), any other shows
// its contents in a bubble.
#include <algorithm>

#include "core/audio_manager.h"
#include "core/ta_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/box_widgets.h"
#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"

namespace game {

namespace {

using engine::GameObject;

constexpr size_t kBoxes = 3;
// Seconds the gesture waits for another tap before it gives up.
constexpr float kHahaWindow = 0.5f;

// Chapter 3's box at wave 10 gives "3-10". Claims are stored as these strings, so a changed format
// or a changed wave number in the table makes an old claim unrecognised.
std::string BoxKey(int32_t chapter, int32_t wave) {
    return std::to_string(chapter) + "-" + std::to_string(wave);
}

}  // namespace

// A list that does not exist yet counts as nothing claimed.
bool ZhangjieManager::BoxClaimed(int32_t d, int32_t wave) const {
    if (!zhangjieRewardClaimedList) return false;
    const auto& list = *zhangjieRewardClaimedList;
    return std::find(list.begin(), list.end(), BoxKey(d, wave)) != list.end();
}

// Boxes of earlier chapters are all reachable whatever the best wave, which is compared for the
// current chapter alone. At chapter 3, wave 12, a wave 30 box of chapter 2 qualifies and a wave 20
// box of chapter 3 does not. Claims are not looked at here, so callers test BoxClaimed as well.
bool ZhangjieManager::BoxClaimable(int32_t d, int32_t wave) const {
    return d < curZhangjieLevel || (d == curZhangjieLevel && curZhangjieWave >= wave);
}

void ZhangjieManager::UpdateReward() {
    GameObject* tab = zhangjieTab.get();
    const int32_t s = curSelectZhangjie;
    if (!tab || s < 1 || static_cast<size_t>(s) > zhangjieRewardLevelList.size()) return;
    const std::vector<int32_t>& waves = zhangjieRewardLevelList[static_cast<size_t>(s - 1)];
    for (size_t i = 0; i < kBoxes && i < waves.size(); ++i) {
        GameObject* box = tab->Find("reward/treasure/" + std::to_string(i + 1));
        if (!box) continue;
        // 1, 2.
        const int32_t b = waves[i];
        const bool claimed = BoxClaimed(s, b);
        // One of the two pictures shows at a time; OnBoxClick calls this method again after a
        // claim to switch them.
        ui::SetShown(ui::Under(box, "close"), !claimed);
        ui::SetShown(ui::Under(box, "open"), claimed);
        ui::SetLabel(ui::Under(box, "title"), "第" + std::to_string(b) + "波");
        // 3. A box to claim shakes.
        boxes::ShakeClosedBox(box->Find("close"), !claimed && BoxClaimable(s, b));
        // 4.
        ui::Bind(box->Find("btn"), [i] { ZhangjieManager::Instance()->OnBoxClick(i); });
    }
}

void ZhangjieManager::OnBoxClick(size_t i) {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    GameObject* tab = zhangjieTab.get();
    const int32_t s = curSelectZhangjie;
    if (!tab || s < 1 || static_cast<size_t>(s) > zhangjieRewardLevelList.size()) return;
    const std::vector<int32_t>& waves = zhangjieRewardLevelList[static_cast<size_t>(s - 1)];
    GameObject* box = tab->Find("reward/treasure/" + std::to_string(i + 1));
    if (!box || i >= waves.size()) return;
    // Back to full size first, so that a bounce does not start from a scale left by an earlier
    // one.
    box->transform().SetLocalScale({1, 1, 1});
    const int32_t b = waves[i];
    if (BoxClaimed(s, b)) {
        ToolManager::ScaleTransOnClick(box);
        if (i == 0 || i == 2) {
            // The routine zeroes both counters as it begins, so it is started before the tap is
            // counted; the other order would lose the first tap.
            if (!inCheckHaha) CheckHaHa();
            ++(i == 0 ? haha1Count : haha2Count);
        }
        return;
    }
    const auto& rewards = zhangjieRewardList[static_cast<size_t>(s - 1)];
    // Stands in for a box without a reward entry. It is static and const so that the reference
    // below can bind to it without a copy.
    static const engine::OrderedMap<std::string, int32_t> kNone;
    const auto& reward = i < rewards.size() ? rewards[i] : kNone;
    if (BoxClaimable(s, b)) {
        MoneyManager* money = MoneyManager::Instance();
        const RewardDic granted = money->GetRewardFromDic(reward, "章节宝箱");
        // The callback holds its own copy of the granted amounts, because this function's local
        // may be gone when it runs.
        money->OpenCommonRewardPop(granted, [granted] {
            for (const auto& [key, count] : granted)
                MoneyManager::Instance()->FlyMoney(key, nullptr);
        });
        if (!zhangjieRewardClaimedList) zhangjieRewardClaimedList.Reset({});
        // The claim is recorded before the two refreshes, since both read it through BoxClaimed;
        // otherwise the box would still shake and keep its dot.
        zhangjieRewardClaimedList->push_back(BoxKey(s, b));
        UpdateReward();
        UpdateTip();
        TAManager::Instance()->StageBoxCollect(s, static_cast<int32_t>(i) + 1);
        return;
    }
    ToolManager::ScaleTransOnClick(box);
    boxes::ShowRewardTip(tab->Find("rewardTip"), box, reward);
}

void ZhangjieManager::CheckHaHa() {
    StartRoutine(HahaRoutine(), "CheckHaHa");
}

// Waits for five taps on the first box and five on the third, in any order, as long as the pauses
// stay within the window. A new tap on either box refills the window.
engine::Routine ZhangjieManager::HahaRoutine() {
    // 1.
    inCheckHaha = true;
    float window = kHahaWindow;
    int32_t seen1 = 0, seen2 = 0;
    haha1Count = haha2Count = 0;
    while (true) {
        // 2.
        window -= engine::Time::deltaTime();
        if (haha1Count > seen1 || haha2Count > seen2) {
            window = kHahaWindow;
            seen1 = haha1Count;
            seen2 = haha2Count;
        }
        if (haha1Count >= 5 && haha2Count >= 5) {
            TipPop::Instance()->GenerateTip("ke哈哈哈lup", 1);
            break;
        }
        // 3.
        co_await engine::NextFrame{};
        // Tested straight after the frame wait, so a tap that comes in once the window has run out
        // is dropped with the counters.
        if (window <= 0) break;
    }
    haha1Count = haha2Count = 0;
    inCheckHaha = false;
}

}  // namespace game
