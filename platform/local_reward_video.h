#pragma once
// The desktop's stand-in for the rewarded-video service. A load succeeds on the
// next frame (every load fails while the setting local_ad_load is "fail"). A show
// opens a full-screen panel that counts down a few seconds of real time, grants
// the reward and closes; its close button ends the video early, without reward.
// With local_ad_answer set (the headless driver), shows end on the next frames as
// it says: "grant" (reward, then close), "deny" (close only) or "never" (no event).
#include <memory>
#include <set>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "platform/local_deliveries.h"
#include "platform/store_services.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

inline constexpr const char* kRewardVideoPanelPrefab = "platform/reward_video_panel.json";
// The load error of the stand-in while loads are set to fail.
inline constexpr int kRewardVideoNoFill = 40020;

class LocalRewardVideo : public RewardVideoService {
  public:
    void Init(const AdServiceConfig& config) override;
    void SetEvents(RewardVideoEvents events) override { events_ = std::move(events); }
    void Load(const std::string& placementId,
              const engine::OrderedMap<std::string, std::string>& extras) override;
    bool IsReady(const std::string& placementId) override { return ready_.count(placementId) > 0; }
    void Show(const std::string& placementId) override;

    engine::GameObject* panel() const { return panel_.get(); }
    int loadsAsked() const { return loadsAsked_; }

  private:
    void Debug(const std::string& text) const;
    // The events of one show; those of a show that a newer one replaced are dropped.
    void Reward(int show);
    void Close(int show);
    void OpenPanel(int show);
    void ClosePanel();

    bool initialised_ = false;
    bool debugLog_ = false;
    std::string appId_;
    RewardVideoEvents events_;
    std::set<std::string> ready_;
    int show_ = 0;
    int loadsAsked_ = 0;
    engine::Ref<engine::GameObject> panel_;
    DeliveryQueue deliveries_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// The countdown of the video panel, on real time (a paused game still plays ads).
class RewardVideoCountdown : public engine::Component {
  public:
    float remaining = 5;
    engine::Ref<engine::Text> label;
    std::function<void()> onFinished;
    void Update() override;

  private:
    void Show();
    bool finished_ = false;
};

}  // namespace game
