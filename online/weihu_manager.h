#pragma once
// The maintenance notice: asked for at every login, before the save is pulled, and
// every 300 s of real time; while one is published its pop-up quits the app.
#include <functional>
#include <string>

#include "core/singleton.h"
#include "engine/scene/routine.h"
#include "online/net_records.h"

namespace game {

class WeihuManager : public Singleton<WeihuManager> {
  public:
    std::string serverUrl;  // the game backend (a setting)

    void Awake() override;
    // Lives from the loading scene to the end of the run; starts the periodic check.
    void Start() override;
    // Runs action when no maintenance is published; shows the notice when one is.
    void CheckWeihu(std::function<void()> action);
    void OpenWeihuPop(const std::string& title, const std::string& content);

    // Its own GET: retried every 5 s of real time like the client's, never with the
    // network pop-up.
    template <class T>
    void Get(const std::string& api, std::function<void(const T&)> callback);

  private:
    engine::Routine CheckWeihuIe();
    engine::Routine DelayClose(std::function<void()> action);
};

}  // namespace game
