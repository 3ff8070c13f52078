#pragma once
// Records of the rank service.
#include <cstdint>
#include <string>

#include "engine/scene/game_object.h"

namespace game {

// One region of the weekly region ranking. The region's player sample joins with the
// rank client.
struct Get_RankPrvinceData {
    int32_t province_id = 0;
    std::string province_name;
    float completion_rate = 0.f;  // percent
    int32_t completion_count = 0;
    engine::Ref<engine::GameObject> cellRoot;  // its row in the national tab (client only)
};

}  // namespace game
