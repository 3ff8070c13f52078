/*
 * Turns second counts and tick spans into the countdown text shown on screens. The functions that
 * take a type break the total up with Split and let the type pick the parts, any value other than
 * 1 or 2 giving hours, minutes and seconds; the other two choose their units by the size of the
 * input.
 */
#include "core/time_format.h"

#include <cstdio>

namespace game::timefmt {
namespace {

// At least two digits, the sign kept (as "D2" does).
std::string Two(int v) {
    char buf[16];
    if (v < 0)
        std::snprintf(buf, sizeof buf, "-%02d", -v);
    else
        std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

struct Parts {
    int h, m, s;
};
// Integer division truncates toward zero, so 3725 gives 1, 2, 5 and -65 gives 0, -1, -5, each
// nonzero part with its own sign. Hours are not wrapped at a day: 90000 gives 25.
Parts Split(int total) {
    return {total / 3600, total % 3600 / 60, total % 60};
}

}  // namespace

std::string FormatTime(int total, int type) {
    Parts p = Split(total);
    if (type == 2) return Two(p.m) + ":" + Two(p.s);
    if (type == 1) return Two(p.s);
    return Two(p.h) + ":" + Two(p.m) + ":" + Two(p.s);
}

std::string FormatTimeCN(int total, int type) {
    Parts p = Split(total);
    if (type == 1) return std::to_string(p.s) + "秒";
    if (type == 2) return std::to_string(p.m) + "分" + std::to_string(p.s) + "秒";
    return std::to_string(p.h) + "时" + std::to_string(p.m) + "分" + std::to_string(p.s) + "秒";
}

std::string FormatTimeEn(int total, int type) {
    Parts p = Split(total);
    if (type == 1) return std::to_string(p.s) + "s";
    if (type == 2) return std::to_string(p.m) + "m " + std::to_string(p.s) + "s";
    return std::to_string(p.h) + "h " + std::to_string(p.m) + "m " + std::to_string(p.s) + "s";
}

std::string FormatTimeEnTwo(int total, int type) {
    // Clamped before the split, since otherwise every nonzero part would print its own minus sign.
    Parts p = Split(total < 0 ? 0 : total);
    if (type == 1) return Two(p.s) + "s";
    if (type == 2) return Two(p.m) + "m " + Two(p.s) + "s";
    return Two(p.h) + "h " + Two(p.m) + "m " + Two(p.s) + "s";
}

std::string FormatTimeThree(int64_t spanTicks) {
    if (spanTicks < 0) spanTicks = 0;
    int64_t total = spanTicks / 10'000'000;
    // 93784 s splits into 1, 2, 3 and 4 and prints as "1天 2时 3分", the seconds being dropped.
    int64_t days = total / 86400, hours = total % 86400 / 3600, minutes = total % 3600 / 60,
            seconds = total % 60;
    if (days >= 1)
        return std::to_string(days) + "天 " + std::to_string(hours) + "时 " +
               std::to_string(minutes) + "分";
    return std::to_string(hours) + "时 " + std::to_string(minutes) + "分 " +
           std::to_string(seconds) + "秒";
}

std::string TimeStr(int t) {
    // 90000 gives "1d 1h", while 86399 falls through to "23h 59m".
    if (t > 86399) return std::to_string(t / 86400) + "d " + std::to_string(t % 86400 / 3600) + "h";
    if (t >= 3600) return std::to_string(t / 3600) + "h " + std::to_string(t % 3600 / 60) + "m";
    return std::to_string(t / 60) + "m " + std::to_string(t % 60) + "s";
}

}  // namespace game::timefmt
