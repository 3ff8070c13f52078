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

    engine::Ref<engine::GameObject> canvas, tiliPop;
    engine::Ref<engine::GameObject> timeText;  // the countdown label, shown below the cap
    engine::RoutineHandle tiliReviveCorou;

    // Receiver of sheet "体力" (rows 0 to 7 of column 1).
    void InitData(int32_t tiliMax, int32_t perBattleTili, int32_t tiliReviveTime, float gemPrice,
                  int32_t gemTiliCount, int32_t gemCountDaily, int32_t adTiliCount,
                  int32_t adCountDaily);
    void Init();
    // Catches up on the time away since the save record was last written.
    void OfflineRevive();
    // The catch-up for awaySeconds away (never negative; a moved-back clock counts 0).
    void OfflineRevive(int64_t awaySeconds);
    // Restarts or stops the countdown after the balance changed.
    void UpdateReviveTime();
    engine::Routine TiliReviveIe();
    // The stamina pop-up with its gem and ad offers.
    void OpenTiliPop();
    // Seconds until full, at least an hour, moved out of the night (02:00 to 07:59)
    // to the 08 hour: when the push notice of full stamina is due.
    int32_t GetTiliFullTime() const;

    int32_t GetMaxTili() const { return baseTiliMax; }
    int32_t GetGemCountDaily() const { return gemCountDaily; }
    int32_t GetAdCountDaily() const { return adCountDaily; }

  private:
    void DrawTiliPop();
    void BuyWithGem();
    void BuyWithAd();
    void ShowRewardAndFly(int32_t count);
};

}  // namespace game
