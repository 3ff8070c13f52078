#pragma once
// The game's side of the platform adapter: the one place that starts the store
// services, logs in and asks for rewarded videos. Lives for the whole run.
#include <functional>
#include <memory>
#include <string>

#include "core/singleton.h"
#include "platform/sdk_adapter.h"

namespace game {

class SDKManager : public Singleton<SDKManager> {
  public:
    // Always the store adapter, made with the manager and never replaced.
    std::unique_ptr<ISDKAdapter> adapter;
    // The callback of the latest Login; the adapter calls it with true on success.
    std::function<void(bool)> OnLoginSuccess;

    SDKManager();
    void Awake() override;

    // The one manager of the process, wherever the game's code was loaded from: the
    // platform layer lives in the executable only, and so does this lookup.
    static SDKManager* Instance();

    // What the game does after each store login (the analytics' start for the player);
    // the game's latest registration is the one called.
    using LoginListener = std::function<void(const std::string& uid)>;
    static void SetLoginListener(LoginListener listener);
    static void NotifyLogin(const std::string& uid);

    void Init() { adapter->Init(); }
    bool IsCallLogin() { return adapter->IsCallLogin(); }
    void HasLogin(std::function<void(bool)> callback) { adapter->HasLogin(std::move(callback)); }
    // The callback is stored first, so a login that completes at once still finds it.
    void Login(std::function<void(bool)> callback);
    std::string GetAppid() { return adapter->GetAppId(); }
    std::string GetUId() { return adapter->GetUid(); }
    bool CouldShow() { return adapter->CouldShow(); }
    void ShowRewardVideo(AdCallback action, const std::string& from) {
        adapter->ShowRewardVideo(std::move(action), from);
    }
    void ShowInveritsVideo(AdCallback action) { adapter->ShowInstersVideo(std::move(action)); }
    void ShowBannerAd(AdCallback action) { adapter->ShowBanerAd(std::move(action)); }
};

}  // namespace game
