#pragma once
// Invite rewards: tiers of rewards for numbers of friends invited, an entry button
// in the chapter tab's top-left grid and a pop-up with the next tier's progress.
// Sharing is closed for every app id of this game and the invite count is never
// learnt, so the feature stays dormant: its entry is made hidden and its tiers are
// loaded and kept, never offered.
#include <string>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace engine {
class Button;
}

namespace game {

class InviteManager : public Singleton<InviteManager> {
  public:
    using TierRewards = engine::OrderedMap<std::string, int32_t>;

    // Saved.
    int32_t record = 0;  // threshold of the last claimed tier
    std::string inviteOpenId;
    bool isCanPostRelation = false;

    // Invite-count threshold to its reward dictionary (sheet "邀请奖励"), thresholds
    // positive and ascending.
    engine::OrderedMap<int32_t, TierRewards> rewardData;
    int32_t count = -1;   // invited friends; never learnt while sharing is closed
    int32_t current = 0;  // threshold of the tier on show
    int32_t level = 0;    // 1-based place of that tier

    engine::Ref<engine::GameObject> canvas, invitePop;
    engine::Ref<engine::GameObject> enterTemplate;  // scene-set: the entry, with "tip"
    engine::Ref<engine::Button> enterBtn;

    // Makes the entry in the chapter tab's top-left grid, hidden.
    void InitUI();
    // Stops at once while sharing is closed for the app id (always).
    void Init();
    void InitInvite();
    // Draws the tier after the last claimed one with `count` friends invited.
    void SetInviteView(int32_t count);
    void InitData(engine::OrderedMap<int32_t, TierRewards> cfgData) {
        rewardData = std::move(cfgData);
    }
    // Obtaining the invite count and recording the relation have no service here.
    void PostInviteCount() {}
    void CheckInviteStatus() {}
    void PostRelation() {}

    // The claim button: grants the tier on show.
    void ReceiveReward();

    static void Describe(engine::TypeBuilder<InviteManager>& b);

  private:
    int32_t LargestThreshold() const;
    void ShowEnter(bool shown);
    engine::GameObject* PopNode(const std::string& path) const;
};

}  // namespace game
