#pragma once
// The desktop's stand-ins for the store platform: a login kept in the user data
// folder with a small login panel, and an anti-addiction answer from the settings.
// The headless driver steers them through the settings of local_service_keys.h.
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/object.h"
#include "platform/local_deliveries.h"
#include "platform/store_services.h"
#include "platform/stored_login.h"

namespace engine {
class GameObject;
}

namespace game {

// The store's answer to a cached-login query when the device holds none.
inline constexpr int kStoreNoStoredLogin = 80001;
// The local stand-in could not do its part (no panel, no disk).
inline constexpr int kStoreLocalFailure = 80010;
// The login panel's prefab in the scene folder.
inline constexpr const char* kLoginPanelPrefab = "platform/store_login_panel.json";

class LocalStoreLogin : public StoreLoginService {
  public:
    void Init(const std::string& clientId) override;
    void GetCachedAccessToken(std::function<void(StoreReply<StoreAccessToken>)> done) override;
    void GetProfile(std::function<void(StoreReply<StoreProfile>)> done) override;
    void LoginInteractively(std::function<void(StoreReply<StoreAccessToken>)> done) override;

    // The login panel while it is open (null otherwise).
    engine::GameObject* panel() const { return panel_.get(); }

  private:
    StoredLogin NewLogin() const;
    void OpenPanel(std::function<void(StoreReply<StoreAccessToken>)> done);
    void ClosePanel();

    std::string clientId_;
    // The login of this run, once the stored one was read or the panel confirmed.
    std::optional<StoredLogin> session_;
    engine::Ref<engine::GameObject> panel_;
    DeliveryQueue deliveries_;
    // The panel's buttons outlive nothing: they check this before they answer.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

class LocalAntiAddiction : public AntiAddictionService {
  public:
    void Init(const AntiAddictionConfig& config) override { config_ = config; }
    void SetResultHandler(std::function<void(int, const std::string&)> h) override {
        handler_ = std::move(h);
    }
    void SetTestEnvironment(bool on) override { testEnvironment_ = on; }
    void Start(const std::string& userId) override;

  private:
    AntiAddictionConfig config_;
    std::function<void(int, const std::string&)> handler_;
    bool testEnvironment_ = true;
    DeliveryQueue deliveries_;
};

// The three services as the desktop build has them.
StoreServices MakeLocalStoreServices();

}  // namespace game
