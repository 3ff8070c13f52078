#pragma once
// The maintenance notice: asked for at every login, before the save is pulled.
#include <functional>
#include <string>

#include "core/singleton.h"

namespace game {

class WeihuManager : public Singleton<WeihuManager> {
  public:
    std::string serverUrl;  // the game backend (a setting)

    void Awake() override;
    // Lives from the loading scene to the end of the run.
    void Start() override;
    // Runs action when no maintenance is published; shows the notice when one is.
    void CheckWeihu(std::function<void()> action);
};

}  // namespace game
