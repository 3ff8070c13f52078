#pragma once
// The rewarded-ad gate: every reward earned by watching a video goes through
// ShowAd. It grants at once while ads are waived, spends an ad ticket where the
// placement allows one, or shows a video through the platform adapter; it covers
// the screen with the ad mask while a request is open, mutes the music during a
// video, reports "adShow" and "adShowEnd", and runs the caller's action exactly
// when the reward is due.
#include <cstdint>
#include <functional>
#include <string>

#include "core/singleton.h"
#include "engine/scene/routine.h"

namespace game {

// A placement: the name reported for it, and whether an ad ticket may stand in for
// the video there (only in battle).
struct AdPlacement {
    const char* from;
    bool couldUseTicket;
};

namespace ad_placement {
inline constexpr AdPlacement kGetLevel3Equip{"获取3级装备", true};
inline constexpr AdPlacement kGet3CellBag{"获取3格背包", true};
inline constexpr AdPlacement kRefreshLevel2Merge{"刷新合成2级装备", true};
inline constexpr AdPlacement kGet2CellBag{"直接获得两格背包", true};
inline constexpr AdPlacement kExtraSilver{"补充银币", true};
inline constexpr AdPlacement kDoubleSpeed{"二倍速", true};
inline constexpr AdPlacement kTraitRefresh{"三选一刷新", true};
inline constexpr AdPlacement kTakeAllTraits{"全都要", true};
inline constexpr AdPlacement kRevive{"复活", true};
inline constexpr AdPlacement kChapterSettle{"主线战斗结算", false};
inline constexpr AdPlacement kSweepDouble{"扫荡双倍", false};
inline constexpr AdPlacement kSweep{"扫荡", false};
inline constexpr AdPlacement kMoreDailyChallenges{"增加每日挑战次数", false};
inline constexpr AdPlacement kMoreGoldChallenges{"增加一站到底次数", false};
inline constexpr AdPlacement kMoreNationMatches{"增加全国大赛次数", false};
inline constexpr AdPlacement kNationEquipRefresh{"全国大赛刷新装备", false};
inline constexpr AdPlacement kEquipReset{"装备重置", false};
inline constexpr AdPlacement kRoleLevelUp{"角色升级", false};
inline constexpr AdPlacement kStaminaForAd{"广告买体力", false};
inline constexpr AdPlacement kShopGold{"商城广告金币", false};
inline constexpr AdPlacement kShopGems{"商城广告钻石", false};
inline constexpr AdPlacement kDailyShopRefresh{"刷新每日商店", false};
inline constexpr AdPlacement kDailyShopBuy{"每日商店购买商品", false};
// A draw box's placement: "广告" followed by the box's name; no ticket.
inline std::string DrawBox(const std::string& boxName) {
    return "广告" + boxName;
}
}  // namespace ad_placement

class AdManager : public Singleton<AdManager> {
  public:
    // Rewards granted through the gate, all time: videos, tickets and waived ads (saved).
    int32_t accuAds = 0;
    // Ads waived: every request is granted at once (the limited mode and the
    // developer panel set it; not saved).
    bool noAd = false;

    // A video that has not closed this long after its show ends its request as a
    // close without reward.
    static constexpr float kShowTimeoutSeconds = 60;
    static constexpr float kBannerSeconds = 60;

    // First run: kept across scene loads, the adapter made to exist, the banner loop.
    void Awake() override;

    void ShowAd(std::function<void()> action, const std::string& from, bool couldUseTicket);
    void ShowAd(std::function<void()> action, const AdPlacement& placement) {
        ShowAd(std::move(action), placement.from, placement.couldUseTicket);
    }
    bool CouldShow();

    // Whether a video request is waiting for its close.
    bool videoOpen() const { return openShow_ != 0; }

  private:
    void Grant(const std::function<void()>& action);
    void EndVideo(int show, bool rewarded);
    engine::Routine ShowTimeoutIe(int show);
    engine::Routine BannerIe();
    static void SetMask(bool visible);

    // The show whose close is awaited (0: none); later closes of older shows are dropped.
    int openShow_ = 0;
    int lastShow_ = 0;
    std::string openFrom_;
    std::function<void()> openAction_;
    engine::RoutineHandle timeout_;
};

}  // namespace game
