#pragma once
// Waves and monsters of the battle. The spawning comes with the battle's own code.
#include <cstdint>

#include "core/singleton.h"

namespace game {

class EnemyManager : public Singleton<EnemyManager> {
  public:
    // The wave being prepared or fought, from 1 (saved with a battle in progress).
    int32_t waveCount = 1;
};

}  // namespace game
