#pragma once
// The shop tab's state and tables, and the game-wide weighted random choice.
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/core/shared.h"

namespace game {

class ShopManager : public Singleton<ShopManager> {
  public:
    // Saved (the save record holds the same lists).
    int32_t remainFreeGemCount = 3;
    int32_t curFreeGemAdTime = -1;  // seconds of the gem ad cooldown; -1 none
    bool hasClaimFreeGem = false;
    engine::Shared<std::vector<std::string>> dailySaleList;  // "name_count_priceType_discount"
    engine::Shared<std::vector<bool>> dailySaleBuyState;
    int32_t drawLevel = 1;
    int32_t drawExp = 0;
    int32_t drawExtraExp = 0;
    bool hasClaimNormalAdBox = false;
    bool hasClaimGaojiAdBox = false;
    int32_t remainFreeGoldCount = 3;
    int32_t curFreeGoldAdTime = -1;
    bool hasClaimFreeGold = false;
    int32_t normalDrawFreeTime = -1;  // at or below 0: the normal box is free now
    int32_t curDailyRefreshCount = 0;
    int32_t gaojiAdCurCount = 0;

    // Tables ("每日商店", "商城", "公式与参数").
    int32_t freeGemMaxAdCount = 0;
    int32_t freeGemMaxAdCd = 0;
    float freeGemRewardCount = 0.f;
    int32_t goldAdMaxCount = 0;
    std::vector<int32_t> adTicketPkgCountParam;  // sizes of an ad-ticket pack
    std::vector<float> adTicketPkgWeightParam;
    float minFragExtraWeight = 3.f;
    int32_t maxDailyRefreshCount = 0;
    int32_t gaojiAdNeedCount = 0;

    engine::RoutineHandle freeGemAdCdCorou, freeGaojiAdCdCorou, freeGoldAdCdCorou,
        freeNormalCdCorou;

    void Init();
    // Weighted choice: r uniform in [0, total]; the first index whose running sum
    // exceeds r, else 0 (all weights 0, or a draw equal to the total).
    int32_t GetWeightIndex(const std::vector<float>& weightArr) const;
    // 1 or 2 with equal odds.
    int32_t GetBagTwoIndex() const;
    // Takes the time away off the three cooldowns.
    void OfflineRevive();
    void OfflineRevive(int64_t awaySeconds);
    void RefreshDailySale(bool isDailyRefresh);
    void UpdateShop();
    int32_t GetFreeGemMaxAdCount() const { return freeGemMaxAdCount; }
    int32_t GetFreeGoldMaxAdCount() const { return goldAdMaxCount; }

  private:
    // Counts a cooldown down by one every second of real time, to -1.
    void RestartCooldown(int32_t& counter, engine::RoutineHandle& handle, const char* name);
};

}  // namespace game
