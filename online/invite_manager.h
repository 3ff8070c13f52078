#pragma once
// Invite rewards. Sharing is closed for every app id of this game, so the feature
// stays dormant: its tiers are loaded and kept, never offered.
#include <string>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace game {

class InviteManager : public Singleton<InviteManager> {
  public:
    // Saved.
    int32_t record = 0;  // threshold of the last claimed tier
    std::string inviteOpenId;
    bool isCanPostRelation = false;

    // Invite-count threshold to its reward dictionary (sheet "邀请奖励").
    engine::OrderedMap<int32_t, engine::OrderedMap<std::string, int32_t>> rewardData;
    int32_t count = -1;  // invited friends; never learnt while sharing is closed

    // Returns at once: sharing is closed for every app id.
    void Init();
};

}  // namespace game
