#pragma once
// The client of the weekly rank service and the region table every region picker
// lists.
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"

namespace game {

class RankManager : public Singleton<RankManager> {
  public:
    // Region id to name: 1 to 34, then 0 "其他" (no region chosen) last.
    engine::OrderedMap<int32_t, std::string> provinceMap;

    RankManager();
    void Init();
    // Redraws the national tab's ranking view.
    void UpdateView();
    // Puts the decorative "skip" animation back to its loop "3".
    void ResetSkip();
    // The friends' ranks: the rank service has none to give.
    void SetFriendRankData() {}
    // Asks the rank service to move the player to another region; callback runs once
    // the service takes it. Until the rank client exists the request only waits here.
    void UserChangeProvince(int32_t provinceid, std::function<void()> callback);
    // Puts the player's own entry into the loaded sample of the new region.
    void ReplaceSelf();
    // Changes asked for and not answered, oldest first.
    std::vector<std::function<void()>> waitingProvinceChanges;
};

}  // namespace game
