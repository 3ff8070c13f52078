#pragma once
// The loading scene's manager: it preloads the main scene with its activation held
// back, asks once per device for the privacy agreement, starts the platform adapter,
// shows the load's progress, logs the player in and hands over to the cloud save's
// pull, and fades to black and lets the main scene in once the save manager ends
// the login.
#include <memory>

#include "core/singleton.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"

namespace game {

class LoadManager : public Singleton<LoadManager> {
  public:
    void Start() override;
    // The end of the login: the save record is ready. Runs the start button's fade
    // and activation; the login button shows exactly when `success` is false.
    void FinishLogin(bool success);

  private:
    engine::Routine LoadSceneIe();
    void FindWidgets();
    void BindButtons();
    void OpenPipgPop();
    void ShowProgress(float fill);
    void LoginStep();
    void OnLoginClick();
    // The cloud step, started once per run whichever login leads to it.
    void StartPull();
    void FadeAndActivate();

    engine::Ref<engine::GameObject> fillBg, fill, percent, btn, loginBtn, mask, pipgPop;
    std::shared_ptr<engine::AsyncLoad> load_;
    bool pullStarted_ = false;
    bool fading_ = false;
};

}  // namespace game
