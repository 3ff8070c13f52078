/*
 * Answers login and ad requests on the spot, running the callback before the call returns.
 */
#include "platform/editor_adapter.h"

#include "engine/base/log.h"
#include "platform/sdk_manager.h"

namespace game {
namespace {

void Grant(const AdCallback& done, const char* what) {
    engine::Log::Info(what);
    if (done) done(true);
}

}  // namespace

void EditorAdapter::Login() {
    // Works on a copy, so the handler may replace or clear OnLoginSuccess while it runs.
    if (auto done = SDKManager::Instance()->OnLoginSuccess) done(true);
}

void EditorAdapter::ShowRewardVideo(AdCallback couldReward, const std::string& /*from*/) {
    Grant(couldReward, "Editor 播放广告");
}

void EditorAdapter::ShowInstersVideo(AdCallback couldReward) {
    Grant(couldReward, "Editor 播放插屏广告");
}

void EditorAdapter::ShowBanerAd(AdCallback couldReward) {
    Grant(couldReward, "Editor 播放Banner广告");
}

}  // namespace game
