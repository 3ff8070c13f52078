#include "online/weihu_manager.h"

#include "engine/base/log.h"
#include "engine/io/settings.h"

namespace game {

void WeihuManager::Awake() {
    serverUrl = engine::Settings::String("game_backend_url");
}

void WeihuManager::Start() {
    engine::DontDestroyOnLoad(gameObject());
    // The periodic check every 300 s of real time starts with the request itself.
}

void WeihuManager::CheckWeihu(std::function<void()> /*action*/) {
    engine::Log::Info("检查是否维护");
    // Without the answer there is no telling that no maintenance is on, so the
    // action (the login's save pull) does not run.
    engine::Log::Warning("WeihuManager.CheckWeihu: not built yet");
}

}  // namespace game
