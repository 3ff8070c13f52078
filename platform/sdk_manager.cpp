/*
 * Creates and holds the store adapter, stays alive across scene loads, and passes login results on
 * through a per-login callback and one listener shared by the whole process.
 */
#include "platform/sdk_manager.h"

#include "engine/scene/game_object.h"
#include "platform/local_store_service.h"
#include "platform/taptap_adapter.h"

namespace game {

SDKManager::SDKManager() : adapter(std::make_unique<TapTapAdapter>(MakeLocalStoreServices())) {}

namespace {
SDKManager::LoginListener& Listener() {
    static SDKManager::LoginListener listener;
    return listener;
}
}  // namespace

SDKManager* SDKManager::Instance() {
    return Singleton<SDKManager>::Instance();
}

void SDKManager::SetLoginListener(LoginListener listener) {
    Listener() = std::move(listener);
}

void SDKManager::NotifyLogin(const std::string& uid) {
    if (Listener()) Listener()(uid);
}

void SDKManager::Awake() {
    engine::DontDestroyOnLoad(gameObject());
}

void SDKManager::Login(std::function<void(bool)> callback) {
    // Stored before the adapter starts, so even an immediate answer finds it; it replaces an
    // earlier login's callback.
    OnLoginSuccess = std::move(callback);
    adapter->Login();
}

}  // namespace game
