/*
 * Answers login, profile and anti-addiction requests on the desktop from settings, a stored login
 * file and a login panel. Init first brings the stored file in line with the login setting. A
 * cached token or a confirmed panel then fills session_, which GetProfile needs, so a profile
 * delivered before either one fails. Queued answers arrive on a later frame, while the panel's
 * buttons answer directly from the click.
 */
#include "platform/local_store_service.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/io/digest.h"
#include "engine/io/settings.h"
#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"
#include "platform/local_reward_video.h"
#include "platform/local_service_keys.h"
#include "platform/panel_prefab.h"

namespace game {
namespace {

using local_services::kLoginSetting;

// The driver's forced answer: "fail CODE" or "cancel" (nullopt for any other mode).
std::optional<StoreError> ForcedLoginError() {
    std::string mode = engine::Settings::String(kLoginSetting);
    if (mode == "cancel") return StoreError{kStoreLoginCancelled, "the player closed the login"};
    if (mode.rfind("fail", 0) == 0) {
        // The code starts at index 5, after "fail" and one separator: "fail 500" gives 500, while
        // a bare "fail" or "fail 12x" gives kStoreLocalFailure.
        std::string code = mode.size() > 5 ? mode.substr(5) : "";
        char* end = nullptr;
        long n = std::strtol(code.c_str(), &end, 10);
        if (code.empty() || *end != '\0') n = kStoreLocalFailure;
        return StoreError{static_cast<int>(n), "the store refused the login"};
    }
    return std::nullopt;
}

engine::Button* ButtonAt(engine::GameObject* root, const char* path) {
    engine::GameObject* o = root->Find(path);
    return o ? o->GetComponent<engine::Button>() : nullptr;
}

}  // namespace

void LocalStoreLogin::Init(const std::string& clientId) {
    // Set first, because NewLogin below hashes it into the token.
    clientId_ = clientId;
    std::string mode = engine::Settings::String(kLoginSetting);
    if (mode == "stored") {
        // A login that can be read is kept; a new one is written only when there is none.
        if (!ReadStoredLogin()) {
            std::string error;
            if (!WriteStoredLogin(NewLogin(), error)) engine::Log::Error(error);
        }
    } else if (mode == "none" || mode == "cancel" || mode.rfind("fail", 0) == 0) {
        // These modes have to start without a stored login, or GetCachedAccessToken would still
        // find one. An unset mode leaves the file as it is.
        RemoveStoredLogin();
    }
}

StoredLogin LocalStoreLogin::NewLogin() const {
    StoredLogin login;
    login.unionId =
        engine::Settings::String(local_services::kUnionIdSetting, local_services::kDefaultUnionId);
    login.name = "本地玩家";
    // The first 40 of the 64 hex digits of the hash: the same client id and union id give the same
    // token on every run.
    login.accessToken = engine::Sha256Hex(clientId_ + "/" + login.unionId).substr(0, 40);
    return login;
}

void LocalStoreLogin::GetCachedAccessToken(std::function<void(StoreReply<StoreAccessToken>)> done) {
    deliveries_.Post([this, done = std::move(done)] {
        auto stored = ReadStoredLogin();
        if (!stored) {
            done(StoreReply<StoreAccessToken>::Fail(kStoreNoStoredLogin, stored.error()));
            return;
        }
        // Kept for GetProfile, which does not read the file itself.
        session_ = *stored;
        done(StoreReply<StoreAccessToken>::Of({stored->accessToken}));
    });
}

void LocalStoreLogin::GetProfile(std::function<void(StoreReply<StoreProfile>)> done) {
    deliveries_.Post([this, done = std::move(done)] {
        // Checked at delivery, so a profile asked for right after a successful token query in the
        // same frame works: the token's answer was posted first and has filled session_.
        if (!session_) {
            done(StoreReply<StoreProfile>::Fail(kStoreNoStoredLogin, "not logged in"));
            return;
        }
        done(StoreReply<StoreProfile>::Of({session_->unionId, session_->name}));
    });
}

void LocalStoreLogin::LoginInteractively(std::function<void(StoreReply<StoreAccessToken>)> done) {
    if (auto forced = ForcedLoginError()) {
        deliveries_.Post([done = std::move(done), e = *forced] {
            done(StoreReply<StoreAccessToken>::Fail(e.code, e.message));
        });
        return;
    }
    OpenPanel(std::move(done));
}

void LocalStoreLogin::OpenPanel(std::function<void(StoreReply<StoreAccessToken>)> done) {
    ClosePanel();  // a new attempt replaces an open panel
    engine::GameObject* panel = game::OpenPanel(kLoginPanelPrefab);
    engine::Button* login = panel ? ButtonAt(panel, "content/loginBtn") : nullptr;
    engine::Button* cancel = panel ? ButtonAt(panel, "content/cancelBtn") : nullptr;
    // Without both buttons the player could not answer, so an incomplete panel is destroyed and
    // the failure is posted instead.
    if (!login || !cancel) {
        if (panel) engine::Destroy(panel);
        deliveries_.Post([done = std::move(done)] {
            done(StoreReply<StoreAccessToken>::Fail(kStoreLocalFailure,
                                                    "the login panel cannot be shown"));
        });
        return;
    }
    panel_ = panel;
    // Both listeners need the one callback, so they share its ownership.
    auto shared =
        std::make_shared<std::function<void(StoreReply<StoreAccessToken>)>>(std::move(done));
    std::weak_ptr<int> life = life_;
    login->onClick.AddListener([this, life, shared] {
        if (life.expired()) return;
        // The panel goes before the callback runs: a callback that starts a new login would
        // otherwise have its new panel closed here.
        ClosePanel();
        StoredLogin fresh = NewLogin();
        std::string error;
        // The login holds for this run even when the disk refuses to keep it.
        if (!WriteStoredLogin(fresh, error)) engine::Log::Error(error);
        session_ = fresh;
        (*shared)(StoreReply<StoreAccessToken>::Of({fresh.accessToken}));
    });
    cancel->onClick.AddListener([this, life, shared] {
        if (life.expired()) return;
        ClosePanel();
        (*shared)(StoreReply<StoreAccessToken>::Fail(kStoreLoginCancelled,
                                                     "the player closed the login"));
    });
}

void LocalStoreLogin::ClosePanel() {
    if (engine::GameObject* p = panel_.get()) engine::Destroy(p);
    panel_ = nullptr;
}

void LocalAntiAddiction::Start(const std::string& /*userId*/) {
    // The code is read at the call but the handler at delivery, so a handler set after Start in
    // the same frame still gets the result.
    int code =
        engine::Settings::Int(local_services::kAntiAddictionSetting, kAntiAddictionPlayAllowed);
    deliveries_.Post([this, code] {
        if (!handler_) return;
        handler_(code, code == kAntiAddictionPlayAllowed ? "可以游戏" : "当前时段不可游戏");
    });
}

// The services come back not yet initialised; the video service, for one, fails its loads until
// Init has run.
StoreServices MakeLocalStoreServices() {
    StoreServices s;
    s.login = std::make_unique<LocalStoreLogin>();
    s.antiAddiction = std::make_unique<LocalAntiAddiction>();
    s.rewardVideo = std::make_unique<LocalRewardVideo>();
    return s;
}

}  // namespace game
