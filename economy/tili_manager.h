#pragma once
// Stamina besides its balance (MoneyManager.tiliCount): regeneration of one point
// per tiliReviveTime seconds of real time below the cap, the catch-up for time
// away, and the daily purchase allowances.
#include <cstdint>

#include "core/singleton.h"
#include "economy/tili_tables.h"

namespace game {

// Sheet "体力" is the workbook's, kept as it loads.
class TiliManager : public Singleton<TiliManager>, public TiliTable {
  public:
    // Saved.
    int32_t gemRemainCount = 3;
    int32_t adRemainCount = 5;
    int32_t curReviveTime = -1;  // seconds to the next point; -1 while no countdown runs

    engine::Ref<engine::GameObject> canvas, tiliPop;
    engine::Ref<engine::GameObject> timeText;  // the countdown label, shown below the cap
    engine::RoutineHandle tiliReviveCorou;

    // Receiver of sheet "体力".
    void InitData(const TiliTable& table);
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
