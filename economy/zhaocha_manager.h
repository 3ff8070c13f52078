#pragma once
// The spot-the-difference game. Its level is what the save keeps; the game itself
// comes with the special-modes screen.
#include "core/singleton.h"

namespace game {

class ZhaoChaManager : public Singleton<ZhaoChaManager> {
  public:
    int32_t currentLevel = 1;  // saved as zhaoChaCurLevel

    void Init();
};

}  // namespace game
