/*
 * Arranges the top bar for screens with or without the avatar head and fills in the head's
 * pictures and frame animation. InitUI must run first, since the update methods work on the two
 * nodes it finds and return without effect when theirs is missing. UpdateTopGrid calls UpdateHead
 * only when the head is shown.
 */
#include "economy/top_grid_manager.h"

#include "core/startup_trace.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/ui/image.h"
#include "menu/frame_info.h"
#include "menu/head_manager.h"
#include "menu/main_manager.h"

namespace game {
namespace {
// Same order as g_posData and h_posData: UpdateTopGrid pairs names and positions by index.
const char* kCounters[4] = {"tili", "gold", "gem", "adTicket"};
}

void TopGridManager::InitUI() {
    auto* main = MainManager::Instance();
    leftTopGrid = main->FindOnCanvas("MainTab/ZhangjieTab/topLeftGrid");
    upTopGrid = main->FindOnCanvas("Top");
}

void TopGridManager::UpdateTopGrid(bool isHead) {
    StartupTrace::Note(this, __func__);
    engine::GameObject* top = upTopGrid.get();
    if (!top) return;
    if (engine::GameObject* head = top->Find("head")) {
        head->SetActive(isHead);
        if (isHead) UpdateHead();
    }
    const auto& pos = isHead ? g_posData : h_posData;
    for (int i = 0; i < 4; ++i)
        if (engine::GameObject* c = top->Find(kCounters[i]))
            c->transform().SetAnchoredPosition3D(pos[i]);
}

void TopGridManager::UpdateHead() {
    engine::GameObject* top = upTopGrid.get();
    if (!top) return;
    auto* heads = HeadManager::Instance();
    if (auto* icon = top->Find("head/icon")) {
        if (auto* img = icon->GetComponent<engine::Image>()) img->sprite = heads->HeadIcon();
    }
    if (auto* bg = top->Find("head/bg")) {
        if (auto* img = bg->GetComponent<engine::Image>()) img->sprite = heads->HeadIconBg();
    }
    engine::GameObject* spine = top->Find("head/spine");
    if (!spine) return;
    auto frame = heads->frameInfos.find(heads->frameId);
    // The end test must precede frame->second. The default frame, an unknown id and an empty entry
    // all hide the animation node.
    if (heads->frameId == "默认" || frame == heads->frameInfos.end() || !frame->second) {
        spine->SetActive(false);
        return;
    }
    spine->SetActive(true);
    if (auto* anim = spine->GetComponent<engine::SkeletonAnimation>())
        anim->state().SetAnimation(0, frame->second->GetTXAnimatarName(), true);
}

void TopGridManager::UpdateLeftGrid() {
    engine::GameObject* grid = leftTopGrid.get();
    if (!grid) return;
    // One active entry is enough to keep the background; with no entries or only hidden ones its
    // Image is switched off.
    bool any = false;
    for (auto* child : grid->children()) any = any || child->activeInHierarchy();
    if (auto* img = grid->GetComponent<engine::Image>()) img->SetEnabled(any);
}

}  // namespace game
