#include "platform/sdk_manager.h"

#include "engine/scene/game_object.h"
#include "platform/local_store_service.h"
#include "platform/taptap_adapter.h"

namespace game {

SDKManager::SDKManager() : adapter(std::make_unique<TapTapAdapter>(MakeLocalStoreServices())) {}

void SDKManager::Awake() {
    engine::DontDestroyOnLoad(gameObject());
}

void SDKManager::Login(std::function<void(bool)> callback) {
    OnLoginSuccess = std::move(callback);
    adapter->Login();
}

}  // namespace game
