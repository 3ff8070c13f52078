/*
 * Takes one scene through login, start-up analytics and rewarded ads. Start sets up the managers,
 * binds the buttons and then picks a path: straight to LoggedIn when no login is called for, else
 * a try at the stored login, with the login button as the fallback. A path that succeeds ends in
 * LoggedIn, which starts the analytics a frame later. Both ad buttons share one reward callback,
 * which raises the count and redraws it.
 */
#include "app/checks/platform_check.h"

#include "core/ad_manager.h"
#include "core/ta_manager.h"
#include "engine/scene/fields.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "platform/sdk_manager.h"

namespace app {
namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->SetText(text);
}

void OnClick(const engine::Ref<engine::GameObject>& obj, std::function<void()> fn) {
    engine::GameObject* o = obj.get();
    auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
    // An unset object, or one without a Button, is passed over without an error.
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(fn));
}

}  // namespace

void PlatformCheck::Describe(engine::TypeBuilder<PlatformCheck>& b) {
    b.Field("status", &PlatformCheck::status)
        .Field("rewards", &PlatformCheck::rewards)
        .Field("loginBtn", &PlatformCheck::loginBtn)
        .Field("adBtn", &PlatformCheck::adBtn)
        .Field("adNoTicketBtn", &PlatformCheck::adNoTicketBtn);
}

void PlatformCheck::Start() {
    game::AdManager::Instance();  // its first run starts the banner loop
    game::SDKManager* sdk = game::SDKManager::Instance();
    sdk->Init();
    ShowRewards();
    // The login and ad callbacks may run after this component is gone, so they hold a Ref and test
    // it before use instead of keeping a bare this.
    engine::Ref<PlatformCheck> self(this);
    OnClick(loginBtn, [self] {
        game::SDKManager::Instance()->Login([self](bool) {
            if (self) self->LoggedIn();
        });
    });
    auto reward = [self] {
        if (!self) return;
        self->rewardCount += 1;
        self->ShowRewards();
    };
    OnClick(adBtn,
            [reward] { game::AdManager::Instance()->ShowAd(reward, game::ad_placement::kRevive); });
    OnClick(adNoTicketBtn,
            [reward] { game::AdManager::Instance()->ShowAd(reward, game::ad_placement::kSweep); });
    if (!sdk->IsCallLogin()) {
        LoggedIn();
        return;
    }
    SetText(status, "正在登录");
    sdk->HasLogin([self](bool ok) {
        if (!self) return;
        if (ok) {
            self->LoggedIn();
            return;
        }
        SetText(self->status, "未登录");
        // A failed stored login brings the button up; LoggedIn hides it again.
        if (auto* b = self->loginBtn.get()) b->SetActive(true);
    });
}

void PlatformCheck::LoggedIn() {
    SetText(status, "已登录 " + game::SDKManager::Instance()->GetUId());
    if (auto* b = loginBtn.get()) b->SetActive(false);
    StartRoutine(MainSceneStartIe());
}

engine::Routine PlatformCheck::MainSceneStartIe() {
    // As in the game, the main scene starts on a later frame than the login, once
    // the login's own steps (the analytics start among them) have run.
    co_await engine::NextFrame{};
    game::TAManager::Instance()->Init();
}

void PlatformCheck::ShowRewards() {
    SetText(rewards, "奖励 " + std::to_string(rewardCount));
}

}  // namespace app
