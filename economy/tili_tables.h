#pragma once
// Stamina as sheet "体力" gives it (rows 0 to 7 of column 1).
#include <cstdint>

namespace game {

struct TiliTable {
    int32_t baseTiliMax = 0;  // regeneration stops here; the balance itself has no cap
    int32_t perBattleTili = 0;
    int32_t tiliReviveTime = 0;  // seconds per regenerated point
    float gemPrice = 0.f;
    int32_t gemTiliCount = 0;
    int32_t gemCountDaily = 0;
    int32_t adTiliCount = 0;
    int32_t adCountDaily = 0;
};

}  // namespace game
