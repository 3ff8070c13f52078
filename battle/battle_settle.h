#pragma once
// What one settlement decided, kept for the handlers of its pop-up (the return and
// the doubled claim).
#include <cstdint>
#include <string>

#include "engine/base/ordered_map.h"

namespace game {

struct SettleResult {
    bool isWin = false;
    int32_t settleZhangjie = 0;  // chapter number; the side modes settle as 1
    int32_t settleWave = 0;      // the last finished wave
    // The mode flags as they stood before the settlement cleared them.
    bool isDc = false, isGoldClg = false, isNation = false;
    bool closeShare = true;  // sharing is closed
    bool isPass = false;     // the chapter was completed
    bool isRaid = false;     // a sweep's result, no battle
    // What was granted, in the order shown; a fragment key is a piece name + "[碎片]".
    engine::OrderedMap<std::string, int32_t> rewardDic;
};

}  // namespace game
