/*
 * Plays a pretend rewarded video: a load marks a placement ready, a show uses that mark up and
 * then ends through the forced answer from the settings or through a countdown panel. Each show
 * takes a number from show_, and Reward and Close ignore a number that is no longer current, so
 * late deliveries of a replaced show do nothing. Where a reward is granted, its event goes out
 * before the closed event.
 */
#include "platform/local_reward_video.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/io/settings.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "platform/local_service_keys.h"
#include "platform/panel_prefab.h"

namespace game {

using local_services::kAdAnswerSetting;

void LocalRewardVideo::Init(const AdServiceConfig& config) {
    initialised_ = true;
    debugLog_ = config.debugLog;
    appId_ = config.appId;  // the app key stays with the service and is never shown
    Debug("本地广告服务启动, 应用 " + appId_);
}

void LocalRewardVideo::Debug(const std::string& text) const {
    if (debugLog_) engine::Log::Info("[ad] " + text);
}

void LocalRewardVideo::Load(const std::string& placementId,
                            const engine::OrderedMap<std::string, std::string>& /*extras*/) {
    ++loadsAsked_;
    deliveries_.Post([this, placementId] {
        // Both conditions are read at delivery, not at the call, so an Init that follows Load in
        // the same frame still counts.
        bool fail =
            !initialised_ || engine::Settings::String(local_services::kAdLoadSetting) == "fail";
        if (fail) {
            Debug("视频加载失败 " + placementId);
            if (events_.loadFailed)
                events_.loadFailed(kRewardVideoNoFill, initialised_ ? "no fill" : "not started");
            return;
        }
        ready_.insert(placementId);
        Debug("视频加载成功 " + placementId);
        if (events_.loaded) events_.loaded();
    });
}

void LocalRewardVideo::Show(const std::string& placementId) {
    // Raising show_ first cuts off the replaced show: its pending deliveries carry the old number
    // and are dropped, its closed event included.
    const int show = ++show_;
    ClosePanel();
    // erase returns the number of entries removed, so a finished load pays for one show; a second
    // Show without another load takes this branch.
    if (!ready_.erase(placementId)) {
        // Nothing to play: the show ends at once, without reward.
        deliveries_.Post([this, show] { Close(show); });
        return;
    }
    std::string answer = engine::Settings::String(kAdAnswerSetting);
    Debug("播放视频 " + placementId + (answer.empty() ? "" : " (" + answer + ")"));
    if (answer == "grant") {
        deliveries_.Post([this, show] {
            Reward(show);
            deliveries_.Post([this, show] { Close(show); });
        });
    } else if (answer == "deny") {
        deliveries_.Post([this, show] { Close(show); });
    } else if (answer != "never") {
        // An unset or unknown answer ends up here, while "never" matches no branch and leaves the
        // show without events.
        OpenPanel(show);
    }
}

void LocalRewardVideo::Reward(int show) {
    if (show != show_) return;
    Debug("发放奖励");
    if (events_.rewarded) events_.rewarded();
}

void LocalRewardVideo::Close(int show) {
    if (show != show_) return;
    ClosePanel();
    Debug("视频关闭");
    if (events_.closed) events_.closed();
}

void LocalRewardVideo::OpenPanel(int show) {
    engine::GameObject* panel = game::OpenPanel(kRewardVideoPanelPrefab);
    if (!panel) {
        deliveries_.Post([this, show] { Close(show); });
        return;
    }
    panel_ = panel;
    auto* countdown = panel->AddComponent<RewardVideoCountdown>();
    countdown->remaining =
        static_cast<float>(engine::Settings::Number(local_services::kAdSecondsSetting, 5));
    if (engine::GameObject* t = panel->Find("countdown"))
        countdown->label = t->GetComponent<engine::Text>();
    // The callbacks live on the panel, which can outlast this object. life_ goes away with the
    // object, so an expired life means `this` must not be touched.
    std::weak_ptr<int> life = life_;
    countdown->onFinished = [this, life, show] {
        if (life.expired()) return;
        Reward(show);
        // If the rewarded handler has started another show, this number is out of date and Close
        // leaves the new panel alone.
        Close(show);
    };
    if (engine::GameObject* b = panel->Find("closeBtn"))
        if (auto* button = b->GetComponent<engine::Button>())
            button->onClick.AddListener([this, life, show] {
                if (!life.expired()) Close(show);
            });
}

void LocalRewardVideo::ClosePanel() {
    if (engine::GameObject* p = panel_.get()) engine::Destroy(p);
    panel_ = nullptr;
}

void RewardVideoCountdown::Update() {
    if (finished_) return;
    remaining -= engine::Time::unscaledDeltaTime();
    Show();
    if (remaining > 0) return;
    // Set before the callback, so a further Update cannot finish the countdown a second time.
    finished_ = true;
    if (onFinished) onFinished();
}

// Rounds up and stops at zero: 4.2 seconds left reads 5, and -0.1 reads 0.
void RewardVideoCountdown::Show() {
    if (engine::Text* t = label.get())
        t->SetText("奖励将在 " +
                   std::to_string(static_cast<int>(std::ceil(std::fmax(0.f, remaining)))) +
                   " 秒后发放");
}

}  // namespace game
