#pragma once
// The one door to the store platform (login, user id, anti-addiction) and to the
// rewarded-video service. SDKManager holds the adapter; nothing else reaches it
// but the analytics wrapper and the operations client, for the two ids.
#include <functional>
#include <string>

namespace game {

// Called once when a video or banner ends: true when its reward is due.
using AdCallback = std::function<void(bool rewarded)>;

class ISDKAdapter {
  public:
    virtual ~ISDKAdapter() = default;

    // Whether the app logs in before play.
    virtual bool IsCallLogin() = 0;
    // Starts the platform services (once per run, after privacy consent).
    virtual void Init() = 0;
    // The app id sent to the game's services.
    virtual std::string GetAppId() = 0;
    // The player's user id; "" before a login.
    virtual std::string GetUid() = 0;
    // Looks for a stored login: result(true) once the user id is known, result(false)
    // when there is none.
    virtual void HasLogin(std::function<void(bool)> result) = 0;
    // Starts an interactive login; success reaches SDKManager::OnLoginSuccess.
    virtual void Login() = 0;
    virtual void SaveLocalData() = 0;
    // Whether a rewarded video can be shown now.
    virtual bool CouldShow() = 0;
    // couldReward(rewarded) when the video closes; `from` names the placement.
    virtual void ShowRewardVideo(AdCallback couldReward, const std::string& from) = 0;
    virtual void ShowInstersVideo(AdCallback couldReward) = 0;
    virtual void ShowBanerAd(AdCallback couldReward) = 0;
};

}  // namespace game
