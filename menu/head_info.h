#pragma once
// One avatar record: a piece's merge avatar (level 0) or a second-form avatar
// (level 1 or 2), unlocked by progress toward tarCount.
#include <cstdint>
#include <string>

#include "engine/scene/game_object.h"

namespace game {

struct HeadInfo {
    std::string id;        // the piece's display name
    int32_t level = 0;     // 0 merge avatar, 1 or 2 second form
    int32_t lockType = 0;  // 1 merges to level 4 in battle, 2 national-match drop
    int32_t gemCount = 0;  // claim reward
    int32_t tarCount = 0;  // progress needed
    int32_t CurCount = 0;  // kept in the record; nothing maintains it
    engine::Ref<engine::GameObject> cellRoot;  // its cell while the pop-up is open

    std::string GetSprite() const;
    std::string GetBg() const;
    // The unlock text with the progress (limited to tarCount).
    std::string GetInfo(int32_t curCount) const;
};

}  // namespace game
