#pragma once
// The adapter of the store platform and its rewarded-video service. It reaches
// them through StoreServices; the desktop build passes the local stand-ins.
#include <string>

#include "platform/sdk_adapter.h"
#include "platform/store_services.h"

namespace game {

class TapTapAdapter : public ISDKAdapter {
  public:
    // The store's client id: also the app id the game sends to its services.
    std::string clientId;
    std::string uID;
    // The rewarded-video placement of the ad service.
    std::string rewardVideoID;
    bool isLoadingAd = false;
    AdCallback onADReward;
    bool canReward = false;

    // A failed load is tried again after this delay, doubled on each failure up to
    // the maximum, and back to the first after a load succeeds.
    static constexpr double kFirstRetryDelay = 5;
    static constexpr double kMaxRetryDelay = 60;

    // The ids come from the settings "app_id" and "reward_video_id".
    explicit TapTapAdapter(StoreServices services);
    ~TapTapAdapter() override;

    bool IsCallLogin() override { return true; }
    void Init() override;
    std::string GetAppId() override { return clientId; }
    std::string GetUid() override { return uID; }
    void HasLogin(std::function<void(bool)> result) override;
    void Login() override;
    void SaveLocalData() override;
    bool CouldShow() override;
    void ShowRewardVideo(AdCallback couldReward, const std::string& from) override;
    void ShowInstersVideo(AdCallback) override {}
    void ShowBanerAd(AdCallback) override {}
    void ShowInterstitialAD(const std::string& adId, AdCallback onClosed, const std::string& from);

    void LoadRewardVideo();
    // Seconds until the pending retry of a failed load (0 when none is pending).
    double retryWait() const;
    const StoreServices& services() const { return services_; }

  private:
    // The cached login, then the profile: ok(true) with uID set, or ok(false).
    void TryStoredLogin(std::function<void(bool)> ok);
    void DOLogin();
    void LoginSuccess();
    void LogLoginError(const StoreError& e);
    void OnAntiAddiction(int code, const std::string& message);
    void OnLoadFailed(int code, const std::string& message);
    void ScheduleRetry();
    void CancelRetry();

    StoreServices services_;
    double retryDelay_ = kFirstRetryDelay;
    double retryAt_ = 0;
    int retrySystem_ = 0;
};

}  // namespace game
