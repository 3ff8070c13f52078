/*
 * Carries out logins and rewarded videos through three services that answer by callback. A login
 * tries the stored token first and the interactive screen only if that fails; each successful path
 * sets uID and ends in LoginSuccess, which tells the game and starts the anti-addiction check. One
 * video is kept loaded: its close starts the next load, and a failed load registers an engine
 * system that tries again after a growing delay. Init comes first, as it starts the services and
 * registers the handlers.
 */
#include "platform/taptap_adapter.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/io/settings.h"
#include "engine/scene/engine.h"
#include "platform/sdk_manager.h"

namespace game {

TapTapAdapter::TapTapAdapter(StoreServices services)
    : clientId(engine::Settings::String("app_id")),
      rewardVideoID(engine::Settings::String("reward_video_id")),
      services_(std::move(services)) {}

// The retry system's callback holds this, so it has to be gone before the adapter is.
TapTapAdapter::~TapTapAdapter() {
    CancelRetry();
}

void TapTapAdapter::Init() {
    services_.login->Init(clientId);
    services_.antiAddiction->Init({clientId, true, false});
    // Set before LoginSuccess can call Start, since results may come at any time after that.
    services_.antiAddiction->SetResultHandler(
        [this](int code, const std::string& message) { OnAntiAddiction(code, message); });
    services_.antiAddiction->SetTestEnvironment(false);
    services_.rewardVideo->Init(
        {engine::Settings::String("ad_app_id"), engine::Settings::String("ad_app_key"), true});
    RewardVideoEvents events;
    events.loaded = [this] {
        engine::Log::Info("激励视频加载成功");
        isLoadingAd = false;
        retryDelay_ = kFirstRetryDelay;
    };
    events.loadFailed = [this](int code, const std::string& message) {
        OnLoadFailed(code, message);
    };
    // Only noted here: the caller hears of it at the close, and gets false if no reward came
    // before it.
    events.rewarded = [this] { canReward = true; };
    events.closed = [this] {
        // Cleared before the call: a video grants at most once, and a caller may
        // start the next video from inside its callback.
        AdCallback done = std::move(onADReward);
        onADReward = nullptr;
        if (done) done(canReward);
        LoadRewardVideo();
    };
    services_.rewardVideo->SetEvents(std::move(events));
    LoadRewardVideo();
}

void TapTapAdapter::TryStoredLogin(std::function<void(bool)> ok) {
    services_.login->GetCachedAccessToken([this, ok](StoreReply<StoreAccessToken> token) {
        if (!token.ok()) {
            ok(false);
            return;
        }
        services_.login->GetProfile([this, ok](StoreReply<StoreProfile> profile) {
            if (!profile.ok()) {
                ok(false);
                return;
            }
            uID = profile.value->unionId;
            ok(true);
        });
    });
}

// The caller's result is heard first; on success LoginSuccess then also runs the callback of the
// latest Login, if one is stored.
void TapTapAdapter::HasLogin(std::function<void(bool)> result) {
    TryStoredLogin([this, result](bool ok) {
        if (result) result(ok);
        if (ok) LoginSuccess();
    });
}

void TapTapAdapter::Login() {
    DOLogin();
}

void TapTapAdapter::DOLogin() {
    TryStoredLogin([this](bool ok) {
        if (ok) {
            LoginSuccess();
            return;
        }
        services_.login->LoginInteractively([this](StoreReply<StoreAccessToken> token) {
            if (!token.ok()) {
                LogLoginError(token.error);
                return;
            }
            // The interactive login yields a token only, so the profile is fetched before uID can
            // be set.
            services_.login->GetProfile([this](StoreReply<StoreProfile> profile) {
                if (!profile.ok()) {
                    LogLoginError(profile.error);
                    return;
                }
                uID = profile.value->unionId;
                LoginSuccess();
            });
        });
    });
}

void TapTapAdapter::LogLoginError(const StoreError& e) {
    engine::Log::Error("encounter exception:" + std::to_string(e.code) + " message:" + e.message);
    if (e.code == kStoreLoginCancelled) engine::Log::Info("登录取消");
}

// uID must be set by now, because both the anti-addiction start and the login listener receive it.
void TapTapAdapter::LoginSuccess() {
    // A copy: the callback may store the next one.
    if (auto done = SDKManager::Instance()->OnLoginSuccess) done(true);
    services_.antiAddiction->Start(uID);
    SDKManager::NotifyLogin(uID);
}

void TapTapAdapter::OnAntiAddiction(int code, const std::string& message) {
    engine::Log::Info("code: " + std::to_string(code) + " error Message: " + message);
    if (code != kAntiAddictionPlayAllowed) engine::Engine::Quit();
}

void TapTapAdapter::SaveLocalData() {
    engine::Log::Warning("TapTapAdapter.SaveLocalData: 商店平台不支持");
}

// Asking also starts a load when no video is ready, so a caller that asks again later may find
// one.
bool TapTapAdapter::CouldShow() {
    bool ready = services_.rewardVideo->IsReady(rewardVideoID);
    if (!ready) LoadRewardVideo();
    return ready;
}

// canReward is lowered before Show, so a reward from the previous video is not paid out again for
// this one.
void TapTapAdapter::ShowRewardVideo(AdCallback couldReward, const std::string& /*from*/) {
    onADReward = std::move(couldReward);
    canReward = false;
    services_.rewardVideo->Show(rewardVideoID);
}

void TapTapAdapter::ShowInterstitialAD(const std::string& /*adId*/, AdCallback /*onClosed*/,
                                       const std::string& /*from*/) {}

// One load at a time: the flag raised here falls in the loaded and loadFailed events.
void TapTapAdapter::LoadRewardVideo() {
    if (isLoadingAd) return;
    CancelRetry();  // asked for now: the pending retry is not needed any more
    isLoadingAd = true;
    services_.rewardVideo->Load(rewardVideoID, {});
}

void TapTapAdapter::OnLoadFailed(int code, const std::string& message) {
    engine::Log::Warning("激励视频加载失败 code:" + std::to_string(code) + " message:" + message);
    isLoadingAd = false;
    ScheduleRetry();
}

// With failures in a row the waits are 5, 10, 20, 40 and 60 seconds, and stay at 60.
void TapTapAdapter::ScheduleRetry() {
    retryAt_ = engine::Time::unscaledTime() + retryDelay_;
    retryDelay_ = std::min(retryDelay_ * 2, kMaxRetryDelay);
    // A system already registered reads the new retryAt_, so no second one is added.
    if (retrySystem_) return;
    retrySystem_ = engine::Engine::AddSystem(engine::Phase::Late, [this] {
        // LoadRewardVideo cancels the retry, so the system is removed from inside its own callback
        // and fires once.
        if (engine::Time::unscaledTime() >= retryAt_) LoadRewardVideo();
    });
}

void TapTapAdapter::CancelRetry() {
    if (retrySystem_) engine::Engine::RemoveSystem(retrySystem_);
    retrySystem_ = 0;
}

double TapTapAdapter::retryWait() const {
    return retrySystem_ ? std::max(0.0, retryAt_ - engine::Time::unscaledTime()) : 0;
}

}  // namespace game
