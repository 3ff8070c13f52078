/*
 * Remembers the last calendar day handled and runs the daily reset once the clock has moved past
 * it. Init counts the active day, schedules a day check and starts the midnight poll; both checks
 * end in RolloverTest, the scheduled one only after CheckTimeCheat has compared the device clock
 * with the network time. dayOfYear and yearOfYear are the shared state: UpdateActiveDay only reads
 * them and RolloverTest overwrites them, so the active day has to be counted first. The remaining
 * functions measure time away and convert between dates, timestamps and text.
 */
#include "core/time_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/counter.h"
#include "core/network_time.h"
#include "core/save_local_manager.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "engine/base/log.h"
#include "engine/io/clock.h"

namespace game {
namespace {

int64_t RoundSeconds(int64_t ticks) {
    // Rounds to the nearest second instead of truncating: 1.5 s of ticks gives 2, so a timestamp
    // can run up to half a second ahead.
    return static_cast<int64_t>(
        std::llround(static_cast<double>(ticks) / engine::DateTime::kTicksPerSecond));
}

}  // namespace

void TimeManager::Init() {
    StartupTrace::Note(this, __func__);
    UpdateActiveDay();
    ToolManager::Instance()->Delay(0.1f, [] { TimeManager::Instance()->CheckDay(true); });
    // The old poll is stopped first so that a repeated Init does not leave two of them sampling.
    StopRoutine("MidnightPoll");
    StartRoutine(MidnightPollIe(), "MidnightPoll");
    // -1 marks a player without a stamp; an existing stamp is kept.
    if (SaveLocalManager::Instance()->isNewUser && registrationTime == -1) SetRegistrationTime();
}

void TimeManager::CheckDay(bool uploadSave) {
    if (!uploadSave) {
        RolloverTest(false);
        return;
    }
    // The check waits for the network, so CheckDay returns before the rollover is decided. If the
    // action is dropped, the saved day stays as it was.
    CheckTimeCheat([this] { RolloverTest(true); });
}

bool TimeManager::RolloverTest(bool uploadSave) {
    engine::DateTime today = engine::Clock::UnbiasedNow();
    // The two numbers are compared apart: a later day of an earlier year counts too.
    if (today.DayOfYear() <= dayOfYear && today.Year() <= yearOfYear) return false;
    // Stored before Refresh, so a further check on the same day returns false and does not repeat
    // the reset.
    dayOfYear = today.DayOfYear();
    yearOfYear = today.Year();
    Refresh(uploadSave);
    return true;
}

void TimeManager::CheckTimeCheat(Action action) {
    StartRoutine(CheckTimeCheatIe(std::move(action)), "CheckTimeCheat");
}

engine::Routine TimeManager::CheckTimeCheatIe(Action action) {
    engine::HttpResult reply;
    co_await FetchNetworkTime(reply);
    if (!reply.ok()) {
        // No network: the device clock is taken as it is.
        engine::Log::Warning("Error: " + reply.error);
        TipPop::Instance()->GenerateTip("获取时间失败", 1);
        if (action) action();
        co_return;
    }
    engine::Result<int64_t> network = ReadNetworkTime(reply.text());
    if (!network) {
        engine::Log::Warning(network.error() + ": " + ReplyExcerpt(reply.text()));
        co_return;
    }
    const int64_t nowMs = engine::Clock::UnbiasedUtcNow().ToUnixMilliseconds();
    // Signed minutes, positive when the device is behind: 660000 ms gives 11 and is refused below,
    // while exactly 10 passes. Converting to double before subtracting keeps an extreme reply from
    // overflowing the integer.
    const float diff =
        static_cast<float>((static_cast<double>(*network) - static_cast<double>(nowMs)) / 60000.0);
    engine::Log::Info("网络时间: " + TimeStampMsToString(*network));
    engine::Log::Info("本地时间:" + TimeStampMsToString(nowMs));
    if (std::fabs(diff) > 10) {
        TipPop::Instance()->GenerateTip("时间异常,请勿修改系统时间", 1.5f);
        co_return;
    }
    if (action) action();
}

void TimeManager::SetRegistrationTime() {
    StartRoutine(RegistrationTimeIe(), "RegistrationTime");
}

engine::Routine TimeManager::RegistrationTimeIe() {
    engine::HttpResult reply;
    co_await FetchNetworkTime(reply);
    // A reply without a whole-number time counts as a failed fetch: the stamp must
    // not be left at -1 or take a made-up value.
    engine::Result<int64_t> network =
        reply.ok() ? ReadNetworkTime(reply.text()) : engine::Result<int64_t>::Fail(reply.error);
    if (network) {
        registrationTime = *network;
        engine::Log::Info("注册时间:" + TimeStampMsToString(registrationTime));
        co_return;
    }
    engine::Log::Warning("Error: " + network.error());
    TipPop::Instance()->GenerateTip("获取时间失败", 1);
    // UTC milliseconds like the network value, so both sources fill the field in the same unit.
    registrationTime = engine::Clock::UnbiasedUtcNow().ToUnixMilliseconds();
}

void TimeManager::PollMidnight() {
    engine::DateTime now = engine::Clock::UnbiasedNow();
    // Another sample within the same second finds the day already stored by RolloverTest and
    // changes nothing.
    if (now.Hour() == 0 && now.Minute() == 0 && now.Second() == 1) CheckDay(false);
}

engine::Routine TimeManager::MidnightPollIe() {
    // A sample that steps over 00:00:01 (each wait ends on the first frame after
    // the second) leaves the rollover to the next start or return.
    for (;;) {
        PollMidnight();
        co_await engine::WaitRealSeconds{1};
    }
}

void TimeManager::UpdateActiveDay() {
    engine::DateTime today = engine::Clock::UnbiasedNow();
    // The same test as in RolloverTest, but the day is not stored here, so a second call before
    // the rollover would count the day again.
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
    // Trailing characters make the code invalid. Empty text needs its own test, because there the
    // parse also ends on the terminator.
    if (offlineTimeStr.empty() || *end != '\0') return INT_MAX;
    auto saved = engine::DateTime::FromBinary(code);
    if (!saved) return INT_MAX;
    engine::DateTime now = engine::Clock::UnbiasedNow();
    // Both as UTC instants, so a zone change in between does not count as time away.
    int64_t ticks = now.ToUniversal().ticks() - saved.value().ToUniversal().ticks();
    int64_t secs = ticks / engine::DateTime::kTicksPerSecond;
    // A clock set back since the save counts as no time away; the upper limit is applied before
    // narrowing to int.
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
    // Date() drops the time of day, so 23:59 to 00:01 the next morning is 1 day although only two
    // minutes passed.
    int64_t diff = end.Date().ticks() - start.Date().ticks();
    return static_cast<int>(diff / engine::DateTime::kTicksPerDay);
}

engine::DateTime TimeManager::TimeStampToTimeDate(int64_t unixMs) {
    return engine::DateTime::FromUnixMilliseconds(unixMs).ToLocal();
}

// The text holds milliseconds, whereas TimeStampToString takes seconds.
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

// Counts from the epoch in local wall-clock time, so at UTC+8 it is 28800 larger than the UTC
// count. Compare it with GetTimeStampZero, not with GetUTCTimeStamp.
int64_t TimeManager::GetTimeStamp() {
    return RoundSeconds(engine::Clock::UnbiasedNow().ticks() - engine::DateTime::kUnixEpochTicks);
}

// Today's local midnight on the same scale as GetTimeStamp; at 01:00:00 the two differ by 3600.
int64_t TimeManager::GetTimeStampZero() {
    return RoundSeconds(engine::Clock::UnbiasedNow().Date().ticks() -
                        engine::DateTime::kUnixEpochTicks);
}

}  // namespace game
