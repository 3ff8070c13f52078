/*
 * Turns an avatar frame's rank range into animation names and prize text, and tests ranks against
 * it. Names and texts share one index for the three known ranges, and other ranges give empty
 * strings; isCanReceive instead parses the bounds, so it accepts further ranges too. GetInfo also
 * consults HeadManager's owned frames and the clock.
 */
#include "menu/frame_info.h"

#include <charconv>

#include "engine/io/clock.h"
#include "menu/head_manager.h"

namespace game {

namespace {

// 0, 1 or 2 for the three prize ranges; -1 for any other.
int RangeIndex(const std::string& rankIndex) {
    if (rankIndex == "1_1") return 0;
    if (rankIndex == "2_3") return 1;
    if (rankIndex == "4_6") return 2;
    return -1;
}

// The whole text must be one number: "3x", an empty string or an overflowing value fails.
bool ParseInt(std::string_view text, int32_t& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string FrameInfo::GetTXAnimatarName() const {
    static const char* kNames[] = {"1txbk", "2txbk", "3txbk"};
    int i = RangeIndex(rankIndex);
    return i < 0 ? std::string() : kNames[i];
}

std::string FrameInfo::GetMapAnimatarName() const {
    int i = RangeIndex(rankIndex);
    return i < 0 ? std::string() : std::to_string(i + 1);
}

// Rank 1 gives "1", 3 gives "2", 6 gives "3" and 7 an empty string. Zero and negative ranks also
// give "1".
std::string FrameInfo::GetRewardAnimatarName(int32_t rank) {
    if (rank < 2) return "1";
    if (rank <= 3) return "2";
    if (rank <= 6) return "3";
    return {};
}

bool FrameInfo::isCanReceive(int32_t rank) const {
    size_t cut = rankIndex.find('_');
    int32_t low = 0, high = 0;
    // A range that is not two whole numbers matches no rank.
    if (cut == std::string::npos || !ParseInt(std::string_view(rankIndex).substr(0, cut), low) ||
        !ParseInt(std::string_view(rankIndex).substr(cut + 1), high))
        return false;
    // Both ends count: "4_6" accepts 4, 5 and 6.
    return low <= rank && rank <= high;
}

std::string FrameInfo::GetInfo() const {
    static const char* kTexts[] = {
        "本周至少通关1次全国大赛挑战，且所在地区结算时排名第<color=green>1</"
        "color>时获得，有效期一周",
        "本周至少通关1次全国大赛挑战，且所在地区结算时排名第<color=green>2~3</"
        "color>时获得，有效期一周",
        "本周至少通关1次全国大赛挑战，且所在地区结算时排名第<color=green>4~6</"
        "color>时获得，有效期一周",
    };
    int i = RangeIndex(rankIndex);
    if (i < 0) return {};
    std::string text = kTexts[i];
    if (HeadManager::Instance()->recordHeadFramePress->contains(id)) {
        // Frames expire at the start of the week: Sunday has 0 days left.
        int weekday = engine::Clock::UnbiasedNow().DayOfWeek();
        // Monday (1) gives 6 and Saturday (6) gives 1; without the special case Sunday (0) would
        // give 7.
        int daysLeft = weekday == 0 ? 0 : 7 - weekday;
        text += ", <color=green>" + std::to_string(daysLeft) + "天</color>后过期";
    }
    return text;
}

}  // namespace game
