/*
 * Regenerates stamina while the balance is below baseTiliMax, both live and for time spent away.
 * OfflineRevive turns seconds away into whole points plus a leftover countdown, and TiliReviveIe
 * then counts that down second by second. Both share curReviveTime, and a grant leads back to
 * UpdateReviveTime, which stops or restarts the routine. Init finds the scene nodes before the
 * catch-up because UpdateReviveTime writes to timeText.
 */
#include "economy/tili_manager.h"

#include <algorithm>
#include <limits>

#include "core/counter.h"
#include "core/number_format.h"
#include "core/startup_trace.h"
#include "core/time_manager.h"
#include "economy/money_manager.h"
#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "engine/ui/text.h"
#include "menu/main_manager.h"

namespace game {

void TiliManager::Init() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    tiliPop = main->FindOnCanvas("Pop/tiliPop");
    timeText = main->FindOnCanvas("Top/tili/time");
    OfflineRevive();
}

void TiliManager::OfflineRevive() {
    // The game clock measures the time away from the last write of the save record.
    OfflineRevive(TimeManager::Instance()->GetOfflineSeconds());
}

void TiliManager::OfflineRevive(int64_t awaySeconds) {
    // The interval is a divisor below, so zero must not get past here.
    if (tiliReviveTime <= 0) {
        engine::Log::Error("体力恢复时间配置错误: " + std::to_string(tiliReviveTime));
        return;
    }
    int64_t a = std::max<int64_t>(awaySeconds, 0), r = curReviveTime, t = tiliReviveTime;
    int64_t gain = 0, n = a, countdown = r - a;
    if (a > r) {  // also with no countdown running (-1)
        // The running countdown pays the first point, full intervals the rest. With r = 100, t =
        // 600 and a = 1500, n is 1400: 1 + 2 points, and 600 - 200 = 400 seconds remain.
        gain = 1;
        n = a - r;
        countdown = t - n % t;
    }
    gain += n / t;
    int32_t tili = MoneyManager::Instance()->tiliCount;
    // A balance already above the cap gives room 0, so nothing is added or taken away.
    int64_t room = tili < baseTiliMax ? int64_t{baseTiliMax} - tili : 0;
    gain = std::min(gain, room);
    curReviveTime = ClampedCount<int32_t>(countdown);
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
    // Only a negative value starts a full interval; a balance change in mid-countdown keeps the
    // seconds left.
    if (curReviveTime < 0) curReviveTime = tiliReviveTime;
    tiliReviveCorou = StartRoutine(TiliReviveIe(), "TiliReviveIe");
}

engine::Routine TiliManager::TiliReviveIe() {
    while (true) {
        if (engine::Text* label = timeText ? timeText->GetComponent<engine::Text>() : nullptr)
            label->SetText(TimeManager::FormatTime(curReviveTime, 2));
        co_await engine::WaitRealSeconds{1.f};
        if (--curReviveTime > 0) continue;
        // Set before the grant, so that UpdateReviveTime begins a full interval.
        curReviveTime = -1;
        // The grant restarts the countdown through UpdateReviveTime; this routine ends.
        tiliReviveCorou = {};
        MoneyManager::Instance()->GetMoney("体力", 1, false, "自然恢复");
        co_return;
    }
}

int32_t TiliManager::GetTiliFullTime() const {
    int64_t missing =
        std::max<int64_t>(0, int64_t{baseTiliMax} - MoneyManager::Instance()->tiliCount);
    int64_t t = std::max<int64_t>(static_cast<int64_t>(tiliReviveTime) * missing, 3600);
    int hour = engine::Clock::UnbiasedNow().AddSeconds(static_cast<double>(t)).Hour();
    // Whole hours are added and the minutes stay: 03:40 gains 5 hours and becomes 08:40.
    if (hour >= 2 && hour <= 7) t += static_cast<int64_t>(8 - hour) * 3600;
    t = std::min<int64_t>(t, std::numeric_limits<int32_t>::max());
    engine::Log::Info("恢复时间:" + numfmt::FloatText(static_cast<float>(t) / 3600.f) + "小时");
    return static_cast<int32_t>(t);
}

void TiliManager::InitData(const TiliTable& table) {
    static_cast<TiliTable&>(*this) = table;
}

}  // namespace game
