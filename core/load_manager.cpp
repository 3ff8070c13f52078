/*
 * Loads the main scene behind a progress bar, settles consent and login on the way, then fades to
 * it. LoadSceneIe finds the widgets, starts the load held back, waits for consent and fills the
 * bar; LoginStep then picks the local save, a stored login or the login button. FadeAndActivate is
 * the step that lets the held scene in, reached by the start button or through FinishLogin. The
 * flags pullStarted_ and fading_ keep the pull and the fade to one run each.
 */
#include "core/load_manager.h"

#include <string>

#include "core/save_local_manager.h"
#include "core/ui_nodes.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/io/preferences.h"
#include "engine/motion/tween.h"
#include "engine/scene/engine.h"
#include "engine/ui/image.h"
#include "platform/sdk_manager.h"

namespace game {
namespace {

constexpr const char* kConsentKey = "UserPIPG";

// A preference that is not a whole number reads 0, as an absent one does.
bool HasConsent() {
    return engine::Preferences::GetInt(kConsentKey, 0) != 0;
}

engine::Image* ImageOf(const engine::Ref<engine::GameObject>& obj) {
    return obj ? obj->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

void LoadManager::Start() {
    engine::Time::SetTargetFrameRate(60);
    StartRoutine(LoadSceneIe(), "LoadSceneIe");
}

void LoadManager::FindWidgets() {
    engine::GameObject* canvas = engine::Find("Canvas");
    auto under = [canvas](const char* path) { return engine::Ref(ui::Under(canvas, path)); };
    fillBg = under("LoadFill/fillBg");
    fill = under("LoadFill/fill");
    percent = under("LoadFill/percent");
    btn = under("LoadFill/btn");
    loginBtn = under("LoadFill/loginBtn");
    mask = under("mask");
    pipgPop = under("pipgPop");
}

engine::Routine LoadManager::LoadSceneIe() {
    FindWidgets();
    co_await engine::WaitSeconds{0.5f};
    load_ = engine::SceneManager::LoadSceneAsync("MainScene");
    // Set right after the load starts, so the scene cannot take over while consent and login are
    // still open; FadeAndActivate lifts it.
    load_->allowSceneActivation = false;
    BindButtons();
    if (!HasConsent()) OpenPipgPop();
    // The adapter starts only once the player has agreed; the load goes on meanwhile.
    while (!HasConsent()) co_await engine::WaitSeconds{0.1f};
    SDKManager::Instance()->Init();
    // Held back, the load stops at 0.9.
    while (!load_->isDone) {
        ShowProgress(load_->progress);
        // isDone stays false while activation is held back, so without this break the loop would
        // not end.
        if (load_->progress >= 0.9f) break;
        co_await engine::NextFrame{};
    }
    // The tween carries the bar the rest of the way to full in one second, and its end calls
    // LoginStep; with no bar to tween, LoginStep is called directly.
    engine::Image* bar = ImageOf(fill);
    if (!bar) {
        LoginStep();
        co_return;
    }
    engine::Tween::Fill(bar, 1, 1)
        .OnUpdate([this, bar] { ShowProgress(bar->fillAmount); })
        .OnComplete([this] { LoginStep(); });
}

void LoadManager::BindButtons() {
    ui::Bind(btn.get(), [this] { FadeAndActivate(); });
    ui::Bind(loginBtn.get(), [this] { OnLoginClick(); });
}

void LoadManager::OpenPipgPop() {
    if (!pipgPop) {
        engine::Log::Error("LoadManager: the scene has no privacy pop-up \"pipgPop\"");
        return;
    }
    pipgPop->SetActive(true);
    // Storing 1 is what ends the wait in LoadSceneIe, which polls the preference every 0.1
    // seconds.
    ui::Bind(pipgPop->Find("content/bg/argee"), [this] {
        if (pipgPop) pipgPop->SetActive(false);
        engine::Preferences::SetInt(kConsentKey, 1);
    });
    // Refusing stores nothing: the next start asks again.
    ui::Bind(pipgPop->Find("content/bg/noargee"), [this] {
        if (pipgPop) pipgPop->SetActive(false);
        engine::Engine::Quit();
    });
}

// The cast drops the fraction: 0.456 shows as 45%.
void LoadManager::ShowProgress(float amount) {
    if (engine::Image* bar = ImageOf(fill)) bar->fillAmount = amount;
    ui::SetLabel(percent.get(), std::to_string(static_cast<int>(amount * 100)) + "%");
}

void LoadManager::LoginStep() {
    ui::SetShown(fillBg.get(), false);
    ui::SetShown(fill.get(), false);
    ui::SetShown(percent.get(), false);
    SDKManager* sdk = SDKManager::Instance();
    if (!sdk->IsCallLogin()) {
        SaveLocalManager::Instance()->GetLocalSave();
        return;
    }
    sdk->HasLogin([this](bool stored) {
        if (stored)
            StartPull();
        else
            ui::SetShown(loginBtn.get(), true);
    });
}

void LoadManager::OnLoginClick() {
    // The adapter calls back only after a successful login: a failed or cancelled
    // one leaves the button to be pressed again.
    SDKManager::Instance()->Login([this](bool) { StartPull(); });
}

void LoadManager::StartPull() {
    // Two presses whose logins both complete lead to one pull and one fade.
    if (pullStarted_) return;
    pullStarted_ = true;
    SaveLocalManager::Instance()->GetRemoteSave();
}

void LoadManager::FinishLogin(bool success) {
    // Pressing the button runs the handler from BindButtons, FadeAndActivate, so both branches
    // lead to the same fade.
    if (btn) {
        ui::Press(btn.get());
    } else {
        engine::Log::Error("LoadManager.FinishLogin: the scene has no start button");
        FadeAndActivate();
    }
    ui::SetShown(loginBtn.get(), !success);
}

void LoadManager::FadeAndActivate() {
    // The flag is set before the fade starts, so a second press during it cannot start another.
    if (fading_) return;
    fading_ = true;
    auto activate = [this] {
        if (load_) {
            load_->allowSceneActivation = true;
        } else {
            engine::Log::Error("LoadManager: the main scene is not loading");
        }
    };
    engine::Image* black = ImageOf(mask);
    if (!black) {
        activate();
        return;
    }
    // Activated first, since a fade on an inactive object would not be seen.
    mask->SetActive(true);
    engine::Tween::Fade(black, 1, 0.5f).OnComplete(activate);
}

}  // namespace game
