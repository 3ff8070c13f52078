#pragma once
// The rewarded-ad gate. Only the saved counter exists so far; the gate itself comes
// with the platform adapter.
#include <cstdint>

#include "core/singleton.h"

namespace game {

class AdManager : public Singleton<AdManager> {
public:
    // Rewarded ads watched, all time (saved).
    int32_t accuAds = 0;
};

}  // namespace game
