#pragma once
// One avatar frame: the weekly prize for a region rank within rankIndex ("a_b").
#include <cstdint>
#include <string>

#include "engine/scene/game_object.h"

namespace game {

struct FrameInfo {
    std::string id;
    std::string rankIndex;  // inclusive rank range "a_b"
    int32_t lockType = 0;   // 1 granted by the weekly rank prize
    int32_t gemCount = 0;   // frames pay nothing; kept for the record
    engine::Ref<engine::GameObject> cellRoot;

    std::string GetTXAnimatarName() const;   // the looping frame animation
    std::string GetMapAnimatarName() const;  // on the ranking map
    static std::string GetRewardAnimatarName(int32_t rank);
    bool isCanReceive(int32_t rank) const;
    // The prize text, with the days left while the frame is owned.
    std::string GetInfo() const;
};

}  // namespace game
