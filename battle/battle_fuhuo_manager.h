#pragma once
// The revive offer after the hero's death. Until the offer's pop-up exists it acts as
// a refused revive: the hero is dead and the battle is lost.
#include "core/singleton.h"

namespace game {

class BattleFuhuoManager : public Singleton<BattleFuhuoManager> {
  public:
    // Opens the offer; the hero's death has set Player.hasFuhuo already.
    void OpenPop();
    // The offer's pop-up is open.
    bool CheckIsInFuhuo() const { return false; }
};

}  // namespace game
