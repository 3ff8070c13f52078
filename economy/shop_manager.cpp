/*
 * Connects the shop tab to its scene objects and keeps its sections, dots and scroll position in
 * step with the saved state. Init finds the objects, repairs and catches up the state, then draws;
 * later changes go through the section redraws and UpdateTip. The weighted choice at its centre is
 * split into a random draw and a fixed lookup, so the lookup can be run for a known draw.
 */
#include "economy/shop_manager.h"

#include <algorithm>

#include "core/startup_trace.h"
#include "core/time_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/motion/tween.h"
#include "engine/scene/fields.h"
#include "engine/ui/scroll_rect.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"

namespace game {

// The order matters: the countdown routines and redraws use the objects found first, saved values
// are repaired before time away is taken off them, and drawing comes last so that expired
// cooldowns already read -1.
void ShopManager::Init() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    shopScroll = main->FindOnCanvas("MainTab/ShopTab/scroll");
    auto inScroll = [this](const char* path) {
        return shopScroll ? shopScroll->Find(path) : nullptr;
    };
    dailyShopTrans = inScroll("view/content/dailyShop");
    drawEquipTrans = inScroll("view/content/drawEquip");
    goldShopTrans = inScroll("view/content/goldShop");
    buyPop = main->FindOnCanvas("Pop/buyPop");
    drawAnimaPop = main->FindOnCanvas("Pop/drawAnimaPop");
    drawLevelPop = main->FindOnCanvas("Pop/drawLevelPop");
    drawPoolPop = main->FindOnCanvas("Pop/drawPoolPop");
    drawInfoPop = main->FindOnCanvas("Pop/drawInfoPop");
    drawLevelUpPop = main->FindOnCanvas("Pop/drawLevelUpPop");
    ReadSavedState();
    OfflineRevive();
    UpdateShop();
    UpdateTip();
}

// Weights need not add up to 1, since the draw is scaled to their sum: {1, 3} picks index 0 about
// a quarter of the time.
int32_t ShopManager::GetWeightIndex(const std::vector<float>& weightArr) const {
    if (weightArr.empty()) return 0;  // a caller error; the first index is the safe answer
    float total = 0.f;
    for (float w : weightArr) total += w;
    return WeightIndexAt(weightArr, engine::Random::Range(0.f, total));
}

// With weights {2, 0, 3}, a draw of 1.5 gives index 0. A draw of 2 passes the sums 2 and 2 and
// gives index 2, so the zero weight is skipped. A draw of 5 gives 0.
int32_t ShopManager::WeightIndexAt(const std::vector<float>& weightArr, float r) {
    if (weightArr.empty()) return 0;
    // The running sum adds the same floats in the same order as the total, so it
    // reaches the total exactly; a draw equal to it falls through to index 0.
    float running = weightArr[0];
    for (size_t i = 0; i < weightArr.size(); ++i) {
        if (r < running) return static_cast<int32_t>(i);
        if (i + 1 < weightArr.size()) running += weightArr[i + 1];
    }
    return 0;
}

int32_t ShopManager::GetBagTwoIndex() const {
    // The integer range leaves out its upper bound, hence 3 for a result of 1 or 2.
    return engine::Random::Range(1, 3);
}

void ShopManager::UpdateShop() {
    UpdateDailyShop();
    UpdateDrawShop();
    UpdateGoldShop();
}

void ShopManager::MoveToTarget(const std::string& target) {
    CenterManager::Instance()->EnterTab(0);
    float to;
    if (target == "每日商店") {
        to = 1.f;
    } else if (target == "抽卡") {
        to = 0.5f;
    } else if (target == "金币") {
        to = 0.f;
    } else {
        // The tab has already been opened at this point; only the scroll is skipped.
        return;
    }
    if (auto* scroll = shopScroll ? shopScroll->GetComponent<engine::ScrollRect>() : nullptr)
        engine::Tween::VerticalNormalizedPos(scroll, to, 0.3f);
}

void ShopManager::UpdateTip() {
    // Returns the state even when the section or its dot is not found, so the tab bar's dot still
    // counts it.
    auto dot = [](const engine::Ref<engine::GameObject>& section, const char* path, bool on) {
        if (engine::GameObject* o = section ? section->Find(path) : nullptr) o->SetActive(on);
        return on;
    };
    // Each result is stored before being combined, because calling dot inside the || below would
    // stop at the first true one and leave later dots stale.
    bool gem = dot(dailyShopTrans, "grid/1/tip", !hasClaimFreeGem);
    bool gold = dot(goldShopTrans, "grid/1/tip", !hasClaimFreeGold);
    bool box = dot(drawEquipTrans, "bg/normal/freeBtn/tip", normalDrawFreeTime <= 0);
    dot(CenterManager::Instance()->downGrid, "shop/image/tip", gem || gold || box);
}

void ShopManager::Describe(engine::TypeBuilder<ShopManager>& b) {
    b.Field("equipFragCell", &ShopManager::equipFragCell)
        .Field("drawAnimaTrans", &ShopManager::drawAnimaTrans)
        .Field("drawLvAnimaTrans", &ShopManager::drawLvAnimaTrans)
        .Field("boxSprite", &ShopManager::boxSprite);
}

void ShopManager::InitData(ShopTable table) {
    // Assigns only the ShopTable base, so saved progress, routine handles and scene references
    // survive a table load.
    static_cast<ShopTable&>(*this) = std::move(table);
}

}  // namespace game
