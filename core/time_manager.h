#pragma once
// The game's clock: dates of the unmovable clock in local time, the day rollover
// with its daily and weekly resets (at start, on return to the foreground and at
// midnight), the check of the device clock against the network time, the time away
// since the last save, the active-day count, the registration stamp, and the forms
// in which times are shown.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "core/time_format.h"
#include "engine/io/date_time.h"
#include "engine/scene/routine.h"

namespace game {

class TimeManager : public Singleton<TimeManager> {
  public:
    // Saved (copied in and out by the save manager).
    std::string offlineTimeStr = "0";
    int32_t dayOfYear = 0;
    int32_t yearOfYear = 0;
    int32_t totalActiveDay = 0;
    int64_t registrationTime = -1;

    using Action = std::function<void()>;
    // One step of the daily reset, named for the managers it resets.
    struct RefreshStep {
        const char* name;
        std::function<void()> run;
    };

    // The main scene's start-up: the active day, the day check 0.1 s of game time
    // later, the midnight poll, and a new player's registration stamp.
    void Init();
    // Counts an active day when today is later than the last rollover.
    void UpdateActiveDay();
    // The day check: at once without the push (uploadSave false), or behind the
    // device-clock check with the push (true).
    void CheckDay(bool uploadSave);
    // Runs `action` unless the device clock is more than 10 minutes off the network
    // time; a failed fetch runs it too; a reply without a whole-number time does not.
    void CheckTimeCheat(Action action);
    // The rollover test: a day of the year or a year later than the saved ones takes
    // them and runs the daily reset. True when it did.
    bool RolloverTest(bool uploadSave);
    // The daily reset: every step of RefreshSteps in order.
    void Refresh(bool uploadSave);
    std::vector<RefreshStep> RefreshSteps(bool uploadSave);
    // Stamps registrationTime from the time service (the unmovable clock when it fails).
    void SetRegistrationTime();
    // One sample of the midnight poll: the day check, without the push, when the
    // clock reads exactly 00:00:01.
    void PollMidnight();
    // Whole seconds since offlineTimeStr, in 0 .. 2147483647 (never written: the maximum).
    int GetOfflineSeconds() const;
    // The unmovable clock now, as the code written into offlineTimeStr.
    static std::string NowCode();

    static std::string FormatTime(int s, int type) { return timefmt::FormatTime(s, type); }
    static std::string FormatTimeCN(int s, int type) { return timefmt::FormatTimeCN(s, type); }
    static std::string FormatTimeEn(int s, int type) { return timefmt::FormatTimeEn(s, type); }
    static std::string FormatTimeEnTwo(int s, int type) {
        return timefmt::FormatTimeEnTwo(s, type);
    }
    static std::string FormatTimeThree(int64_t spanTicks) {
        return timefmt::FormatTimeThree(spanTicks);
    }
    static std::string TimeStr(int s) { return timefmt::TimeStr(s); }

    // Seconds to local midnight, 1 to 86400.
    static int GetCurDayRemainTime();
    static int GetWeekDay();  // Sunday 0
    static int GetMonthDay();
    // Calendar days from start's date to end's date (negative when end is earlier).
    static int DiffDays(const engine::DateTime& start, const engine::DateTime& end);
    static engine::DateTime TimeStampToTimeDate(int64_t unixMs);
    static std::string TimeDateToTimeStamp(const engine::DateTime& t);
    static std::string TimeStampToString(int64_t unixSeconds);
    // "yyyy-MM-dd HH:mm:ss" in local time for milliseconds since 1970-01-01 UTC.
    static std::string TimeStampMsToString(int64_t unixMs);
    static int64_t GetUTCTimeStamp();
    static int64_t GetTimeStamp();
    static int64_t GetTimeStampZero();

  private:
    engine::Routine MidnightPollIe();
    engine::Routine CheckTimeCheatIe(Action action);
    engine::Routine RegistrationTimeIe();
};

}  // namespace game
