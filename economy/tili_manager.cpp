#include "economy/tili_manager.h"

#include <algorithm>

#include "economy/money_manager.h"
#include "engine/core/log.h"
#include "menu/main_manager.h"

namespace game {

void TiliManager::Init() {
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    tiliPop = main->FindOnCanvas("Pop/tiliPop");
    timeText = main->FindOnCanvas("Top/tili/time");
    OfflineRevive();
}

void TiliManager::OfflineRevive() {
    // The time away comes from the game clock, which measures it from the last save.
    engine::Log::Warning("TiliManager.OfflineRevive: not built yet");
    UpdateReviveTime();
}

void TiliManager::OfflineRevive(int64_t awaySeconds) {
    if (tiliReviveTime <= 0) {
        engine::Log::Error("体力恢复时间配置错误: " + std::to_string(tiliReviveTime));
        return;
    }
    int64_t a = std::max<int64_t>(awaySeconds, 0), r = curReviveTime, t = tiliReviveTime;
    int64_t gain = 0, n = a, countdown = r - a;
    if (a > r) {  // also with no countdown running (-1)
        gain = 1;
        n = a - r;
        countdown = t - n % t;
    }
    gain += n / t;
    int32_t tili = MoneyManager::Instance()->tiliCount;
    int64_t room = tili < baseTiliMax ? baseTiliMax - tili : 0;
    gain = std::min(gain, room);
    curReviveTime = static_cast<int32_t>(countdown);
    if (gain >= 1)
        MoneyManager::Instance()->GetMoney("体力", static_cast<float>(gain), false, "离线恢复");
    else
        UpdateReviveTime();
}

void TiliManager::UpdateReviveTime() {
    bool below = MoneyManager::Instance()->tiliCount < baseTiliMax;
    if (timeText) timeText->SetActive(below);
    if (tiliReviveCorou) StopRoutine(tiliReviveCorou);
    tiliReviveCorou = {};
    if (!below) {
        curReviveTime = -1;
        return;
    }
    if (curReviveTime < 0) curReviveTime = tiliReviveTime;
    tiliReviveCorou = StartRoutine(TiliReviveIe(), "TiliReviveIe");
}

engine::Routine TiliManager::TiliReviveIe() {
    // The countdown label ("mm:ss") is written here once the game clock formats it.
    while (true) {
        co_await engine::WaitRealSeconds{1.f};
        if (--curReviveTime > 0) continue;
        curReviveTime = -1;
        // The grant restarts the countdown through UpdateReviveTime; this routine ends.
        tiliReviveCorou = {};
        MoneyManager::Instance()->GetMoney("体力", 1, false, "自然恢复");
        co_return;
    }
}

void TiliManager::OpenTiliPop() {
    engine::Log::Warning("TiliManager.OpenTiliPop: not built yet");
}

}  // namespace game
