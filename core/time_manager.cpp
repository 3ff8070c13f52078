#include "core/time_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/counter.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "engine/io/clock.h"

namespace game {
namespace {

int64_t RoundSeconds(int64_t ticks) {
    return static_cast<int64_t>(
        std::llround(static_cast<double>(ticks) / engine::DateTime::kTicksPerSecond));
}

}  // namespace

void TimeManager::Init() {
    StartupTrace::Note(this, __func__);
    UpdateActiveDay();
}

void TimeManager::UpdateActiveDay() {
    engine::DateTime today = engine::Clock::UnbiasedNow();
    if (today.DayOfYear() <= dayOfYear && today.Year() <= yearOfYear) return;
    AddToCount(totalActiveDay, 1);
    TAManager::Instance()->SetPubParam(true);  // the analytics properties carry the count
}

std::string TimeManager::NowCode() {
    return std::to_string(engine::Clock::UnbiasedNow().ToBinary());
}

int TimeManager::GetOfflineSeconds() const {
    char* end = nullptr;
    long long code = std::strtoll(offlineTimeStr.c_str(), &end, 10);
    if (offlineTimeStr.empty() || *end != '\0') return INT_MAX;
    auto saved = engine::DateTime::FromBinary(code);
    if (!saved) return INT_MAX;
    engine::DateTime now = engine::Clock::UnbiasedNow();
    // Both as UTC instants, so a zone change in between does not count as time away.
    int64_t ticks = now.ToUniversal().ticks() - saved.value().ToUniversal().ticks();
    int64_t secs = ticks / engine::DateTime::kTicksPerSecond;
    if (secs < 0) return 0;
    if (secs > INT_MAX) return INT_MAX;
    return static_cast<int>(secs);
}

int TimeManager::GetCurDayRemainTime() {
    engine::DateTime n = engine::Clock::UnbiasedNow();
    return 86400 - (n.Hour() * 3600 + n.Minute() * 60 + n.Second());
}

int TimeManager::GetWeekDay() {
    return engine::Clock::UnbiasedNow().DayOfWeek();
}
int TimeManager::GetMonthDay() {
    return engine::Clock::UnbiasedNow().Day();
}

int TimeManager::DiffDays(const engine::DateTime& start, const engine::DateTime& end) {
    int64_t diff = end.Date().ticks() - start.Date().ticks();
    return static_cast<int>(diff / engine::DateTime::kTicksPerDay);
}

engine::DateTime TimeManager::TimeStampToTimeDate(int64_t unixMs) {
    return engine::DateTime::FromUnixMilliseconds(unixMs).ToLocal();
}

std::string TimeManager::TimeDateToTimeStamp(const engine::DateTime& t) {
    return std::to_string(t.ToUnixMilliseconds());
}

std::string TimeManager::TimeStampToString(int64_t unixSeconds) {
    // Beyond the calendar either way the date clamps; so does the product.
    constexpr int64_t kLimit = INT64_MAX / 1000;
    return TimeStampMsToString(std::clamp(unixSeconds, -kLimit, kLimit) * 1000);
}

std::string TimeManager::TimeStampMsToString(int64_t unixMs) {
    engine::DateTime d = TimeStampToTimeDate(unixMs);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.Year(), d.Month(), d.Day(),
                  d.Hour(), d.Minute(), d.Second());
    return buf;
}

int64_t TimeManager::GetUTCTimeStamp() {
    return RoundSeconds(engine::Clock::UtcNow().ticks() - engine::DateTime::kUnixEpochTicks);
}

int64_t TimeManager::GetTimeStamp() {
    return RoundSeconds(engine::Clock::UnbiasedNow().ticks() - engine::DateTime::kUnixEpochTicks);
}

int64_t TimeManager::GetTimeStampZero() {
    return RoundSeconds(engine::Clock::UnbiasedNow().Date().ticks() -
                        engine::DateTime::kUnixEpochTicks);
}

}  // namespace game
