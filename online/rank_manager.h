#pragma once
// The client of the weekly rank service and the region table every region picker
// lists.
#include <string>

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
};

}  // namespace game
