/*
 * Asks the backend whether maintenance is published and, if so, puts up a notice that ends the
 * app. Awake fixes the server address, then Start launches the periodic check; CheckWeihu builds
 * the query and Get runs it as a routine of this component. The reply either opens the pop-up or
 * lets the caller's action go on.
 */
#include "online/weihu_manager.h"

#include "core/save_local_manager.h"
#include "engine/base/log.h"
#include "engine/io/settings.h"
#include "engine/io/url_encoding.h"
#include "engine/scene/engine.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "online/net_manager.h"
#include "online/service_address.h"
#include "online/service_call.h"

namespace game {

void WeihuManager::Awake() {
    // This is a copy, so an embedded address set after Awake does not reach serverUrl.
    serverUrl = ServiceBase("game_backend_url");
}

void WeihuManager::Start() {
    engine::DontDestroyOnLoad(gameObject());
    StartRoutine(CheckWeihuIe(), "CheckWeihuIe");
}

template <class T>
void WeihuManager::Get(const std::string& api, std::function<void(const T&)> callback) {
    // retryEveryFailure keeps its default of true, so an empty or malformed reply is asked for
    // again too, and the callback waits until one can be read.
    ServiceCall call{.url = serverUrl + api,
                     .read = ReplyReader<T>(std::move(callback), kGetEmptyText)};
    StartRoutine(RunServiceCall(std::move(call)), "SendGetRequest");
}

void WeihuManager::CheckWeihu(std::function<void()> action) {
    engine::Log::Info("检查是否维护");
    SaveLocalManager* saves = SaveLocalManager::Instance();
    TO_WeihuData to{.appid = saves->appid(),
                    .app_version = engine::Settings::String("app_version"),
                    .openid = saves->openId()};
    // Each value is encoded so that a "&" or "=" inside it cannot split the query.
    std::string api =
        "/game/announcement/category/maintenance?appid=" + engine::PercentEncode(to.appid) +
        "&openid=" + engine::PercentEncode(to.openid) +
        "&app_version=" + engine::PercentEncode(to.app_version) +
        "&category=" + engine::PercentEncode(to.category);
    Get<GET_WeihuData>(api, [this, action](const GET_WeihuData& reply) {
        engine::Log::Info("检查维护成功");
        if (reply.res) {
            engine::Log::Info("当前正在维护");
            OpenWeihuPop(reply.res->title, reply.res->content);
            // The action is dropped here, so whatever the caller put behind the check does not go
            // ahead during maintenance.
            return;
        }
        engine::Log::Info("当前没有维护");
        if (action) action();
    });
}

engine::Routine WeihuManager::CheckWeihuIe() {
    for (;;) {
        // The wait comes first, so the first periodic check falls 300 s after Start.
        co_await engine::WaitRealSeconds{300};
        CheckWeihu(nullptr);
    }
}

void WeihuManager::OpenWeihuPop(const std::string& title, const std::string& content) {
    engine::GameObject* pop = engine::Find("Canvas/weihuPop");
    // A scene without this object gets neither the notice nor the countdown.
    if (!pop) return;
    if (engine::GameObject* notice = engine::Find("Canvas/NoticePop")) notice->SetActive(false);
    pop->SetActive(true);
    if (auto* t = pop->Find("content/title")) t->GetComponent<engine::Text>()->SetText(title);
    if (auto* t = pop->Find("content/content")) t->GetComponent<engine::Text>()->SetText(content);
    if (auto* btn = pop->Find("content/btn")) {
        auto* button = btn->GetComponent<engine::Button>();
        // The pop-up can be opened again by a later check; clearing first keeps one quit handler
        // on the button.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([] { engine::Engine::Quit(); });
    }
    // The app quits after 60 s even if the button is not pressed.
    StartRoutine(DelayClose([] { engine::Engine::Quit(); }), "DelayClose");
}

engine::Routine WeihuManager::DelayClose(std::function<void()> action) {
    co_await engine::WaitSeconds{60};
    if (action) action();
}

}  // namespace game
