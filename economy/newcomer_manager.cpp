/*
 * Keeps the newcomer event's window and its record of claimed chapters, and answers what the
 * pop-up and the entry ask about them. CheakUser writes both ends as decimal strings, EndTime
 * parses the end back, and InActivity compares it with the clock. What is claimable is worked out
 * on demand from rewardData, the current chapter and recordRewardData. InitData has to run before
 * CheakUser, which computes the end from keepTime.
 */
#include "economy/newcomer_manager.h"

#include <algorithm>
#include <charconv>

#include "core/save_local_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "engine/scene/fields.h"

namespace game {

void NewcomerManager::Describe(engine::TypeBuilder<NewcomerManager>& b) {
    b.Field("enterTemplate", &NewcomerManager::enterTemplate)
        .Field("cellTemplate", &NewcomerManager::cellTemplate)
        .Field("cellbgsprites", &NewcomerManager::cellbgsprites)
        .Field("cellrewardbgsprites", &NewcomerManager::cellrewardbgsprites)
        .Field("cellpointsprites", &NewcomerManager::cellpointsprites);
}

void NewcomerManager::CheakUser() {
    // An account that is not new keeps the strings it already holds, empty or not.
    if (!SaveLocalManager::Instance()->isNewUser) return;
    // The codes are of date-times without a zone: local midnight's own ticks.
    const engine::DateTime midnight = engine::Clock::UnbiasedNow().Date();
    const engine::DateTime start(midnight.ticks(), engine::DateKind::Unspecified);
    startTime = std::to_string(start.ToBinary());
    endTime = std::to_string(start.AddDays(keepTime).ToBinary());
}

std::optional<engine::DateTime> NewcomerManager::EndTime() const {
    if (startTime.empty() || endTime.empty()) return std::nullopt;
    int64_t code = 0;
    // The whole string has to be a number: a trailing character fails like a missing digit, and
    // the event then counts as closed.
    auto [end, ec] = std::from_chars(endTime.data(), endTime.data() + endTime.size(), code);
    auto until = ec == std::errc() && end == endTime.data() + endTime.size()
                     ? engine::DateTime::FromBinary(code)
                     : engine::Result<engine::DateTime>::Fail("not a number");
    if (!until) {
        engine::Log::Error("新人闯关礼结束时间无法读取: " + endTime);
        return std::nullopt;
    }
    return *until;
}

bool NewcomerManager::InActivity() const {
    const auto until = EndTime();
    return until && engine::Clock::UnbiasedNow() <= *until;
}

bool NewcomerManager::Claimed(int32_t key) const {
    if (!recordRewardData) return false;
    const auto& claimed = *recordRewardData;
    return std::find(claimed.begin(), claimed.end(), key) != claimed.end();
}

bool NewcomerManager::IsCanReceive() const {
    const int32_t level = ZhangjieManager::Instance()->curZhangjieLevel;
    return std::any_of(rewardData.begin(), rewardData.end(), [&](const auto& entry) {
        // Strictly below: at chapter 3 the rewards of 1 and 2 can be claimed, that of 3 cannot.
        return entry.first < level && !Claimed(entry.first);
    });
}

void NewcomerManager::UpdateZhangJieLevel() {
    if (InActivity()) UpdateEnterTip();
}

std::optional<float> NewcomerManager::ScrollPosition(int32_t k, int32_t n) {
    // Six cells fill the view: with no more than six there is nowhere to scroll.
    if (k < 1 || n <= 6) return std::nullopt;
    // Position 3 of 10 gives 2 / 4 = 0.5; position 8 gives 7 / 4, clamped to the top.
    return std::clamp(static_cast<float>(k - 1) / static_cast<float>(n - 6), 0.f, 1.f);
}

void NewcomerManager::InitData(engine::OrderedMap<int32_t, std::string> cfgData,
                               int32_t _keepTIme) {
    rewardData = std::move(cfgData);
    keepTime = _keepTIme;
}

}  // namespace game
