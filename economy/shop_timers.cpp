// The shop's countdowns on real time: the gem and gold ad cooldowns, the hour until
// the normal box is free, and the time to midnight; and their catch-up on time away.
#include <algorithm>

#include "core/time_manager.h"
#include "core/ui_nodes.h"
#include "economy/shop_manager.h"

namespace game {

namespace {

// Writes the counter, waits a real second and counts down; at the end the counter
// is -1 and onEnd redraws what the countdown hid.
engine::Routine CountDown(int32_t& counter, engine::GameObject* label, std::string prefix, int type,
                          std::function<void()> onEnd) {
    engine::Ref<engine::GameObject> text(label);
    while (true) {
        ui::SetLabel(text.get(), prefix + TimeManager::FormatTime(counter, type));
        co_await engine::WaitRealSeconds{1.f};
        if (--counter <= 0) {
            counter = -1;
            onEnd();
            co_return;
        }
    }
}

}  // namespace

engine::Routine ShopManager::FreeGemAdCdIe() {
    return CountDown(curFreeGemAdTime, ui::Under(dailyShopTrans, "grid/1/adTime"), "", 2,
                     [this] { UpdateDailyShop(); });
}

engine::Routine ShopManager::FreeGoldAdCdIe() {
    return CountDown(curFreeGoldAdTime, ui::Under(goldShopTrans, "grid/1/adTime"), "", 2,
                     [this] { UpdateGoldShop(); });
}

engine::Routine ShopManager::FreeNormalCdIe() {
    return CountDown(normalDrawFreeTime, ui::Under(drawEquipTrans, "bg/normal/freeTime"),
                     "免费倒计时：", 3, [this] {
                         UpdateDrawShop();
                         UpdateTip();
                     });
}

engine::Routine ShopManager::FreeGaojiAdCdIe() {
    engine::Ref<engine::GameObject> box(ui::Under(drawEquipTrans, "bg/gaoji/freeTime"));
    engine::Ref<engine::GameObject> bar(ui::Under(dailyShopTrans, "refreshBg/refreshTime"));
    while (true) {
        const std::string left = TimeManager::FormatTime(TimeManager::GetCurDayRemainTime(), 3);
        ui::SetLabel(box.get(), "免费倒计时：" + left);
        ui::SetLabel(bar.get(), left);
        co_await engine::WaitRealSeconds{1.f};
    }
}

void ShopManager::RestartRoutine(engine::RoutineHandle& handle, engine::Routine routine,
                                 const char* name) {
    if (handle) StopRoutine(handle);
    handle = StartRoutine(std::move(routine), name);
}

void ShopManager::OfflineRevive() {
    OfflineRevive(TimeManager::Instance()->GetOfflineSeconds());
}

void ShopManager::OfflineRevive(int64_t awaySeconds) {
    const int64_t away = std::max<int64_t>(awaySeconds, 0);
    // A counter that runs out while away is -1; a routine still running on it ends
    // at its next tick.
    auto catchUp = [&](int32_t& counter, engine::RoutineHandle& handle,
                       engine::Routine (ShopManager::*make)(), const char* name) {
        const int64_t left = static_cast<int64_t>(counter) - away;
        if (left <= 0) {
            counter = -1;
            return;
        }
        counter = static_cast<int32_t>(left);
        RestartRoutine(handle, (this->*make)(), name);
    };
    catchUp(curFreeGemAdTime, freeGemAdCdCorou, &ShopManager::FreeGemAdCdIe, "FreeGemAdCdIe");
    RestartRoutine(freeGaojiAdCdCorou, FreeGaojiAdCdIe(), "FreeGaojiAdCdIe");
    catchUp(curFreeGoldAdTime, freeGoldAdCdCorou, &ShopManager::FreeGoldAdCdIe, "FreeGoldAdCdIe");
    catchUp(normalDrawFreeTime, freeNormalCdCorou, &ShopManager::FreeNormalCdIe, "FreeNormalCdIe");
}

}  // namespace game
