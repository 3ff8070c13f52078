// The newcomer event's entry, its pop-up of one cell per configured chapter (the last
// first), the claim of a passed chapter's reward, and the countdown to the window's end.
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "core/time_manager.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/top_grid_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "menu/main_manager.h"

namespace game {

using engine::GameObject;

namespace {

// A missing node or a sprite list too short for the state leaves the picture as it was.
void SetSprite(GameObject* obj, const std::vector<std::string>& sprites, size_t state,
               bool nativeSize) {
    auto* image = obj ? obj->GetComponent<engine::Image>() : nullptr;
    if (!image || state >= sprites.size()) return;
    image->sprite = sprites[state];
    if (nativeSize) image->SetNativeSize();
}

// Tints the node's image, or its text when it has no image. The whole colour is replaced by white,
// so a tint set in the template is lost.
void SetWhite(GameObject* obj, float alpha) {
    if (!obj) return;
    engine::Graphic* g = obj->GetComponent<engine::Image>();
    if (!g) g = obj->GetComponent<engine::Text>();
    if (g) g->color = {1, 1, 1, alpha};
}

// The count of a "name_count" reward text.
std::string CountText(const std::string& reward) {
    // "金币_500" gives "500"; a text without an underscore gives an empty label.
    const size_t under = reward.find('_');
    return under == std::string::npos ? std::string() : reward.substr(under + 1);
}

}  // namespace

// CheakUser comes first because InActivity reads the window it writes. When the window is closed
// or the scene lacks a node, enterBtn stays unset, and SetView takes that as the sign to do
// nothing.
void NewcomerManager::InitUI() {
    CheakUser();
    canvas = MainManager::Instance()->Canvas();
    if (!InActivity()) return;
    GameObject* grid = MainManager::Instance()->FindOnCanvas("MainTab/ZhangjieTab/topLeftGrid");
    if (!grid || !enterTemplate) {
        engine::Log::Error("新人闯关礼: 场景缺少入口或其模板");
        return;
    }
    GameObject* entry = engine::Instantiate(enterTemplate.get(), grid);
    entry->name = "newComerEnter";
    entry->SetActive(true);
    enterBtn = entry;
    TopGridManager::Instance()->UpdateLeftGrid();
}

void NewcomerManager::Init() {
    StartupTrace::Note(this, __func__);
    newComerPop = MainManager::Instance()->FindOnCanvas("Pop/newComerPop");
    SetView();
}

void NewcomerManager::SetView() {
    // Without an entry there is no way into the pop-up, so neither the buttons nor the countdown
    // are set up.
    if (!enterBtn) return;
    ui::Bind(enterBtn.get(), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        NewcomerManager* self = NewcomerManager::Instance();
        if (self->newComerPop) self->newComerPop->SetActive(true);
        // The order matters: RefreshCellView draws the cells that CreateCells has put in the map,
        // and the scroll position is only meaningful once those cells exist.
        self->CreateCells();
        self->RefreshCellView();
        self->ScrollToFirstUnclaimed();
    });
    ui::Bind(ui::Under(newComerPop, "content/closeBtn"), [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        NewcomerManager* self = NewcomerManager::Instance();
        if (self->newComerPop) self->newComerPop->SetActive(false);
        for (const auto& [key, cell] : self->cells)
            if (cell) engine::Destroy(cell.get());
        // An empty map makes a later RefreshCellView return at once, for instance when the reward
        // pop-up is closed after this one.
        self->cells.clear();
    });
    StartRoutine(CountdownIe(), "CountdownIe");
    UpdateEnterTip();
}

void NewcomerManager::UpdateEnterTip() {
    ui::SetShown(ui::Under(enterBtn, "tip"), IsCanReceive());
}

void NewcomerManager::CreateCells() {
    GameObject* parent = ui::Under(newComerPop, "content/scroll/Viewport/Content");
    if (!parent || !cellTemplate) return;
    // Each opening builds the list anew, so cells left from an earlier one must not remain beside
    // the new ones or in the map.
    ToolManager::ClearChildImmediate(parent);
    cells.clear();
    // The last configured chapter first, at the top.
    std::vector<std::pair<int32_t, std::string>> entries(rewardData.begin(), rewardData.end());
    // Chapters configured as 1, 2, 3 are created as 3, 2, 1. ScrollPosition counts from the bottom
    // to match this.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        GameObject* cell = engine::Instantiate(cellTemplate.get(), parent);
        cell->SetActive(true);
        cells.insert(it->first, cell);
        ui::SetLabel(cell->Find("count"), CountText(it->second));
        const std::string target = "通关第 " + std::to_string(it->first) + " 章";
        ui::SetLabel(cell->Find("info"), target);
        ui::SetLabel(cell->Find("info_outline"), target);
        ui::SetShown(cell->Find("press"), false);
        ui::SetShown(cell->Find("pressbg"), false);
    }
}

void NewcomerManager::RefreshCellView() {
    // The search for the smallest key below reads the first entry, so the map must not be empty.
    if (cells.empty()) return;
    int32_t smallest = cells.begin()->first;
    for (const auto& [key, cell] : cells) smallest = std::min(smallest, key);
    const int32_t level = ZhangjieManager::Instance()->curZhangjieLevel;
    for (const auto& [key, ref] : cells) {
        GameObject* cell = ref.get();
        if (!cell) continue;
        for (const char* status : {"staus_lock", "staus_red", "staus_completed"})
            ui::SetShown(cell->Find(status), false);
        GameObject* reward = cell->Find("reward");
        if (auto* button = reward ? reward->GetComponent<engine::Button>() : nullptr)
            button->onClick.RemoveAllListeners();
        GameObject* light = cell->Find("light");
        if (light) {
            // The light's rotation loops without end, so it is stopped before hiding; otherwise
            // every refresh of a claimable cell would start another on top of it.
            engine::Tween::Kill(light);
            light->SetActive(false);
        }
        const bool marks = key != smallest;  // the first chapter's cell has no path before it
        // Claimed is tested first, since a claimed chapter is also a passed one. At chapter 3 with
        // 1 claimed, key 1 gives 0, key 2 gives 1 and key 3 gives 2.
        const size_t state = Claimed(key) ? 0 : key < level ? 1 : 2;
        SetSprite(cell->Find("bg"), cellbgsprites, state, false);
        SetSprite(reward, cellrewardbgsprites, state, true);
        SetSprite(cell->Find("point"), cellpointsprites, state, false);
        ui::SetShown(cell->Find("info"), state != 1);
        ui::SetShown(cell->Find("info_outline"), state == 1);
        SetWhite(cell->Find("target"), state == 0 ? 0.5f : 1.f);
        SetWhite(cell->Find("count"), state == 0 ? 0.5f : 1.f);
        if (state == 0) {
            // Claimed and claimable cells show both path parts; a locked one shows only "pressbg".
            if (marks) {
                ui::SetShown(cell->Find("press"), true);
                ui::SetShown(cell->Find("pressbg"), true);
            }
            ui::SetShown(cell->Find("staus_completed"), true);
        } else if (state == 1) {
            if (marks) {
                ui::SetShown(cell->Find("press"), true);
                ui::SetShown(cell->Find("pressbg"), true);
            }
            ui::SetShown(cell->Find("staus_red"), true);
            if (light) {
                light->SetActive(true);
                // One full turn every five seconds; linear easing keeps the speed even where one
                // loop meets the next.
                engine::Tween::LocalRotate(light, {0, 0, 360}, 5, engine::RotateMode::FastBeyond360)
                    .SetRelative()
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Restart);
            }
            // The key is captured by value because the handler runs long after this loop has
            // ended.
            ui::Bind(reward, [key] { NewcomerManager::Instance()->OnReceiveReward(key); });
        } else {
            if (marks) {
                ui::SetShown(cell->Find("press"), false);
                ui::SetShown(cell->Find("pressbg"), true);
            }
            ui::SetShown(cell->Find("staus_lock"), true);
        }
    }
}

// Walks rewardData in configured order, counting from 1. When everything is claimed k stays 0,
// ScrollPosition returns nothing and the view is left where it is.
void NewcomerManager::ScrollToFirstUnclaimed() {
    int32_t k = 0, position = 0;
    for (const auto& [key, reward] : rewardData) {
        ++position;
        if (!Claimed(key)) {
            k = position;
            break;
        }
    }
    const auto at = ScrollPosition(k, static_cast<int32_t>(rewardData.size()));
    GameObject* scroll = ui::Under(newComerPop, "content/scroll");
    auto* view = scroll ? scroll->GetComponent<engine::ScrollRect>() : nullptr;
    if (!at || !view) return;
    // The new cells are laid out first, so that the position is taken over them.
    engine::Layout::Run();
    view->SetVerticalNormalizedPosition(*at);
}

// Pays one chapter's reward at most once. The checks run before anything changes, and the claim is
// recorded before the grant. That the chapter is passed is not tested here: RefreshCellView binds
// this handler only to claimable cells.
void NewcomerManager::OnReceiveReward(int32_t key) {
    // 1.
    if (Claimed(key)) {
        // A second press on a cell not yet redrawn lands here and only updates its look.
        RefreshCellView();
        return;
    }
    // 3. Too late: the event is over.
    if (!InActivity()) {
        // The window can run out while the pop-up is open, so the claim checks it again and hides
        // both the pop-up and the entry.
        ui::SetShown(newComerPop.get(), false);
        ui::SetShown(enterBtn.get(), false);
        TopGridManager::Instance()->UpdateLeftGrid();
        return;
    }
    // 2. The workbook check keeps every reward "name_count".
    auto it = rewardData.find(key);
    if (it == rewardData.end()) return;
    // "金币_500" is split into the key "金币" and the count 500. The number is parsed as 64-bit first,
    // so one too large for int32_t still reaches the clamp.
    const size_t under = it->second.find('_');
    RewardDic reward;
    reward.insert(it->second.substr(0, under),
                  ClampedCount<int32_t>(std::stoll(it->second.substr(under + 1))));
    // The record may be null until the first claim, so the list is created here.
    if (!recordRewardData) recordRewardData.Reset({});
    recordRewardData->push_back(key);
    MoneyManager* money = MoneyManager::Instance();
    money->GetRewardFromDic(reward, "新人闯关礼");
    // The reward is already granted; this only displays it. The cell keeps its claimable look
    // until the pop-up closes and the callback redraws it.
    money->OpenCommonRewardPop(reward, [] { NewcomerManager::Instance()->RefreshCellView(); });
    TAManager::Instance()->NewComerReward(ZhangjieManager::Instance()->curZhangjieLevel, key,
                                          reward);
    // Puts the tip out when this was the last claimable reward.
    UpdateEnterTip();
}

engine::Routine NewcomerManager::CountdownIe() {
    // Real time, beginning at once, whether the pop is shown or not.
    while (true) {
        const auto until = EndTime();
        // An unset or unreadable end becomes -1 and closes the entry like a window that has run
        // out. Exactly 0 still counts as open, as in InActivity.
        const int64_t left = until ? *until - engine::Clock::UnbiasedNow() : -1;
        ui::SetLabel(ui::Under(newComerPop, "content/time/text"),
                     "活动剩余时间:" + TimeManager::FormatTimeThree(left));
        if (left < 0) {
            // Only the entry is hidden here; a pop-up still open stays until its close button or a
            // late claim hides it.
            ui::SetShown(enterBtn.get(), false);
            TopGridManager::Instance()->UpdateLeftGrid();
            co_return;
        }
        co_await engine::WaitRealSeconds{1.f};
    }
}

}  // namespace game
