#pragma once
// How the game writes times and countdowns on its screens. Pure functions of their
// inputs, so the clock's own manager and the screens share one form.
#include <cstdint>
#include <string>

namespace game::timefmt {

// type 2 "mm:ss" (whole hours dropped), type 1 "ss", otherwise "hh:mm:ss"; every part
// has at least two digits.
std::string FormatTime(int totalSeconds, int type);
// The same parts without leading zeros: "5秒", "2分5秒", "1时2分5秒".
std::string FormatTimeCN(int totalSeconds, int type);
// "5s", "2m 5s", "1h 2m 5s".
std::string FormatTimeEn(int totalSeconds, int type);
// As FormatTimeEn, a negative input taken as 0, every part with at least two digits.
std::string FormatTimeEnTwo(int totalSeconds, int type);
// A span of ticks (100 ns): from a day up "1天 2时 3分", shorter "2时 3分 4秒"; negative is 0.
std::string FormatTimeThree(int64_t spanTicks);
// "1d 1h" above 86399 s, "1h 1m" from 3600 s, else "1m 1s".
std::string TimeStr(int seconds);

}  // namespace game::timefmt
