#pragma once
// An adapter without any platform service: no login, fixed ids, every ad granted
// at once. Kept for running the game without the store; nothing selects it.
#include "platform/sdk_adapter.h"

namespace game {

class EditorAdapter : public ISDKAdapter {
  public:
    bool IsCallLogin() override { return false; }
    void Init() override {}
    std::string GetAppId() override { return "EditorTest0511"; }
    std::string GetUid() override { return "EditorUser"; }
    void HasLogin(std::function<void(bool)> result) override {
        if (result) result(true);
    }
    void Login() override;
    void SaveLocalData() override {}
    bool CouldShow() override { return true; }
    void ShowRewardVideo(AdCallback couldReward, const std::string& from) override;
    void ShowInstersVideo(AdCallback couldReward) override;
    void ShowBanerAd(AdCallback couldReward) override;
};

}  // namespace game
