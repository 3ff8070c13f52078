#pragma once
// Stamina besides its balance (MoneyManager.tiliCount): regeneration of one point
// per tiliReviveTime seconds of real time below the cap, the catch-up for time
// away, and the daily purchase allowances.
#include <cstdint>

#include "core/singleton.h"

namespace game {

class TiliManager : public Singleton<TiliManager> {
  public:
    // Sheet "体力".
    int32_t baseTiliMax = 0;  // regeneration stops here; the balance itself has no cap
    int32_t perBattleTili = 0;
    int32_t tiliReviveTime = 0;  // seconds per regenerated point
    float gemPrice = 0.f;
    int32_t gemTiliCount = 0;
    int32_t gemCountDaily = 0;
    int32_t adTiliCount = 0;
    int32_t adCountDaily = 0;

    // Saved.
    int32_t gemRemainCount = 3;
    int32_t adRemainCount = 5;
    int32_t curReviveTime = -1;  // seconds to the next point; -1 while no countdown runs

    engine::Ref<engine::GameObject> canvas, tiliPop, timeText;
    engine::RoutineHandle tiliReviveCorou;

    void Init();
    // Catches up on the time away since the save record was last written.
    void OfflineRevive();
    // The catch-up for awaySeconds away.
    void OfflineRevive(int64_t awaySeconds);
    // Restarts or stops the countdown after the balance changed.
    void UpdateReviveTime();
    engine::Routine TiliReviveIe();
    void OpenTiliPop();

    int32_t GetMaxTili() const { return baseTiliMax; }
    int32_t GetGemCountDaily() const { return gemCountDaily; }
    int32_t GetAdCountDaily() const { return adCountDaily; }
};

}  // namespace game
