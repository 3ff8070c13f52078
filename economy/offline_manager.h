#pragma once
// The first-screen router: what the player sees first when the main scene has
// started the managers a battle needs.
#include "core/singleton.h"

namespace game {

class OfflineManager : public Singleton<OfflineManager> {
  public:
    void Init();
};

}  // namespace game
