#include "core/load_manager.h"

#include "core/save_local_manager.h"
#include "engine/base/log.h"
#include "engine/ui/widgets.h"
#include "platform/sdk_manager.h"

namespace game {
namespace {

engine::GameObject* LoginButton() {
    return engine::Find("Canvas/LoadFill/loginBtn");
}

}  // namespace

void LoadManager::Start() {
    StartRoutine(LoadSceneIe(), "LoadSceneIe");
}

engine::Routine LoadManager::LoadSceneIe() {
    engine::Log::Warning(
        "LoadManager: the privacy prompt, the progress bar and the fade are not built yet");
    load_ = engine::SceneManager::LoadSceneAsync("MainScene");
    load_->allowSceneActivation = false;
    if (engine::GameObject* btn = LoginButton()) {
        auto& click = btn->GetComponent<engine::Button>()->onClick;
        click.RemoveAllListeners();
        // The adapter calls back only after a successful login: a failed or cancelled
        // one leaves the button to be pressed again.
        click.AddListener([] {
            SDKManager::Instance()->Login(
                [](bool) { SaveLocalManager::Instance()->GetRemoteSave(); });
        });
    }
    SDKManager::Instance()->Init();
    // The main scene is built, waiting for its activation.
    co_await engine::WaitUntil{[this] { return load_->isDone || load_->progress >= 0.9f; }};
    LoginStep();
}

void LoadManager::LoginStep() {
    SDKManager* sdk = SDKManager::Instance();
    if (!sdk->IsCallLogin()) {
        SaveLocalManager::Instance()->GetLocalSave();
        return;
    }
    sdk->HasLogin([](bool stored) {
        if (stored) {
            SaveLocalManager::Instance()->GetRemoteSave();
        } else if (engine::GameObject* btn = LoginButton()) {
            btn->SetActive(true);
        }
    });
}

void LoadManager::FinishLogin(bool success) {
    if (engine::GameObject* btn = LoginButton()) btn->SetActive(!success);
    if (!load_) {
        engine::Log::Error("LoadManager.FinishLogin: the main scene is not loading");
        return;
    }
    load_->allowSceneActivation = true;
}

}  // namespace game
