#include "economy/shop_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

namespace {

engine::Routine CountDown(int32_t& counter) {
    // The section's time label and its redraw at the end join with the shop tab.
    while (true) {
        co_await engine::WaitRealSeconds{1.f};
        if (--counter <= 0) {
            counter = -1;
            co_return;
        }
    }
}

}  // namespace

void ShopManager::Init() {
    OfflineRevive();
    UpdateShop();
}

int32_t ShopManager::GetWeightIndex(const std::vector<float>& weightArr) const {
    if (weightArr.empty()) return 0;
    float total = 0.f;
    for (float w : weightArr) total += w;
    float r = engine::Random::Range(0.f, total);
    float running = weightArr[0];
    for (size_t i = 0; i < weightArr.size(); ++i) {
        if (r < running) return static_cast<int32_t>(i);
        if (i + 1 < weightArr.size()) running += weightArr[i + 1];
    }
    return 0;
}

int32_t ShopManager::GetBagTwoIndex() const {
    return engine::Random::Range(1, 3);
}

void ShopManager::OfflineRevive() {
    // The time away comes from the game clock, which measures it from the last save.
    engine::Log::Warning("ShopManager.OfflineRevive: not built yet");
    OfflineRevive(0);
}

void ShopManager::OfflineRevive(int64_t awaySeconds) {
    auto catchUp = [&](int32_t& counter, engine::RoutineHandle& handle, const char* name) {
        int64_t left = static_cast<int64_t>(counter) - std::max<int64_t>(awaySeconds, 0);
        if (left <= 0) {
            counter = -1;  // a running routine ends at its next tick
            return;
        }
        counter = static_cast<int32_t>(left);
        RestartCooldown(counter, handle, name);
    };
    catchUp(curFreeGemAdTime, freeGemAdCdCorou, "FreeGemAdCdIe");
    // The midnight countdown only writes its labels; it starts with the shop tab.
    catchUp(curFreeGoldAdTime, freeGoldAdCdCorou, "FreeGoldAdCdIe");
    catchUp(normalDrawFreeTime, freeNormalCdCorou, "FreeNormalCdIe");
}

void ShopManager::RestartCooldown(int32_t& counter, engine::RoutineHandle& handle,
                                  const char* name) {
    if (handle) StopRoutine(handle);
    handle = StartRoutine(CountDown(counter), name);
}

void ShopManager::RefreshDailySale(bool /*isDailyRefresh*/) {
    engine::Log::Warning("ShopManager.RefreshDailySale: not built yet");
}

void ShopManager::UpdateShop() {
    engine::Log::Warning("ShopManager.UpdateShop: not built yet");
}

}  // namespace game
