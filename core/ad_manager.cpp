/*
 * Gates rewarded ads: ShowAd picks a waived grant, a ticket grant, a video or a "not loaded" tip.
 * The first two pay at once through Grant, while a video stores its action in the manager and
 * waits for the adapter's close or a timeout. Both of those end in EndVideo, where the show number
 * lets only the first of them count.
 */
#include "core/ad_manager.h"

#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/ta_manager.h"
#include "core/tip_pop.h"
#include "economy/money_manager.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "platform/sdk_manager.h"

namespace game {

void AdManager::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    engine::Log::Info("开始加载广告");
    SDKManager::Instance();
    StartRoutine(BannerIe(), "banner");
}

engine::Routine AdManager::BannerIe() {
    while (true) {
        SDKManager::Instance()->ShowBannerAd(nullptr);
        co_await engine::WaitSeconds{kBannerSeconds};
    }
}

bool AdManager::CouldShow() {
    return SDKManager::Instance()->CouldShow();
}

void AdManager::ShowAd(std::function<void()> action, const std::string& from, bool couldUseTicket) {
    // Raised before the way is chosen, so each way out must lower it again: Grant, EndVideo or the
    // last line here.
    SetMask(true);
    engine::Log::Info("开始播放广告");
    TAManager* ta = TAManager::Instance();
    if (noAd) {
        ta->AdShow(from, true, false);
        ta->AdShowEnd(from, true, false);
        Grant(action);
        return;
    }
    MoneyManager* money = MoneyManager::Instance();
    if (couldUseTicket && money->CheckEnoughAdTicket(1)) {
        money->UseMoney("免广告券", 1, "未上报");
        ta->AdShow(from, false, true);
        ta->AdShowEnd(from, false, true);
        Grant(action);
        TipPop::Instance()->GenerateTip("剩余免广告次数:" + std::to_string(money->adTicketCount),
                                        1);
        return;
    }
    if (CouldShow()) {
        // Numbers start at 1, so 0 can stand for no open show. If show 1 times out, openShow_ is 0
        // and its late close, 1 against 0, is dropped.
        const int show = ++lastShow_;
        openShow_ = show;
        openFrom_ = from;
        openAction_ = std::move(action);
        // Reported and muted before the video starts, so that a video that closes
        // at once still ends after its own start.
        ta->AdShow(from, false, false);
        AudioManager::Instance()->HideBgm();
        if (timeout_) StopRoutine(timeout_);  // a request left open is superseded
        timeout_ = StartRoutine(ShowTimeoutIe(show), "adShowTimeout");
        engine::Ref<AdManager> self(this);
        SDKManager::Instance()->ShowRewardVideo(
            [self, show](bool rewarded) {
                if (AdManager* gate = self.get()) gate->EndVideo(show, rewarded);
            },
            from);
        return;
    }
    TipPop::Instance()->GenerateTip("广告未加载好", 0.5f);
    SetMask(false);
}

void AdManager::EndVideo(int show, bool rewarded) {
    // A close for a show that timed out (or that a newer one replaced) comes too late.
    if (show != openShow_) return;
    openShow_ = 0;
    if (timeout_) StopRoutine(timeout_);
    timeout_ = {};
    // Request state is emptied before the action runs, because the action may call ShowAd again
    // and fill these same fields.
    std::function<void()> action = std::move(openAction_);
    openAction_ = nullptr;
    const std::string from = std::move(openFrom_);
    if (rewarded) Grant(action);
    TAManager::Instance()->AdShowEnd(from, false, false);
    // Lifts the mute set by HideBgm, unless the music is switched off.
    AudioManager::Instance()->UpdateBgm();
    SetMask(false);
}

engine::Routine AdManager::ShowTimeoutIe(int show) {
    co_await engine::WaitRealSeconds{kShowTimeoutSeconds};
    // Cleared first, so that EndVideo does not stop the routine that is calling it.
    timeout_ = {};
    engine::Log::Warning("广告播放超时, 按未完成处理");
    EndVideo(show, false);
}

void AdManager::Grant(const std::function<void()>& action) {
    engine::Log::Info("通过广告获得了奖励");
    AddToCount(accuAds, 1);
    if (action) action();
    TAManager::Instance()->SetPubParam(true);
    SetMask(false);
}

void AdManager::SetMask(bool visible) {
    if (engine::GameObject* mask = engine::Find("Canvas/maskParent/adMask"))
        mask->SetActive(visible);
}

}  // namespace game
