#pragma once
// The loading scene's manager: it preloads the main scene with its activation held
// back, starts the platform adapter, logs the player in and hands over to the cloud
// save's pull, and lets the main scene in once the save manager ends the login.
#include <memory>

#include "core/singleton.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"

namespace game {

class LoadManager : public Singleton<LoadManager> {
  public:
    void Start() override;
    // The end of the login: the save record is ready. The login button shows again
    // when `success` is false.
    void FinishLogin(bool success);

  private:
    engine::Routine LoadSceneIe();
    void LoginStep();
    std::shared_ptr<engine::AsyncLoad> load_;
};

}  // namespace game
