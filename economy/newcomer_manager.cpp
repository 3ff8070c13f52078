#include "economy/newcomer_manager.h"

#include <algorithm>
#include <charconv>

#include "core/startup_trace.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "menu/main_manager.h"

namespace game {

void NewcomerManager::Init() {
    StartupTrace::Note(this, __func__);
    canvas = MainManager::Instance()->Canvas();
    newComerPop = MainManager::Instance()->FindOnCanvas("Pop/newComerPop");
    // The entry's pop-up, cells and countdown come with the UI widgets.
}

void NewcomerManager::CheakUser() {
    // Whether this login made the account is known to the save manager's cloud flow.
    engine::Log::Warning("NewcomerManager.CheakUser: not built yet");
}

bool NewcomerManager::InActivity() const {
    if (startTime.empty() || endTime.empty()) return false;
    int64_t code = 0;
    auto [end, ec] = std::from_chars(endTime.data(), endTime.data() + endTime.size(), code);
    auto until = ec == std::errc() && end == endTime.data() + endTime.size()
                     ? engine::DateTime::FromBinary(code)
                     : engine::Result<engine::DateTime>::Fail("not a number");
    if (!until) {
        engine::Log::Error("新人闯关礼结束时间无法读取: " + endTime);
        return false;
    }
    return engine::Clock::UnbiasedNow() <= *until;
}

bool NewcomerManager::IsCanReceive() const {
    int32_t level = ZhangjieManager::Instance()->curZhangjieLevel;
    const auto& claimed = *recordRewardData;
    return std::any_of(rewardData.begin(), rewardData.end(), [&](const auto& entry) {
        return entry.first < level &&
               std::find(claimed.begin(), claimed.end(), entry.first) == claimed.end();
    });
}

void NewcomerManager::UpdateZhangJieLevel() {
    if (!enterBtn || !InActivity()) return;
    if (engine::GameObject* tip = enterBtn->Find("tip")) tip->SetActive(IsCanReceive());
}

void NewcomerManager::InitData(engine::OrderedMap<int32_t, std::string> cfgData,
                               int32_t _keepTIme) {
    rewardData = std::move(cfgData);
    keepTime = _keepTIme;
}

}  // namespace game
