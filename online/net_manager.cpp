#include "online/net_manager.h"

#include "engine/base/time.h"
#include "engine/io/base64.h"
#include "engine/io/digest.h"
#include "engine/io/gzip.h"
#include "engine/io/settings.h"

namespace game {

namespace {

// Under the current scene's canvas; a scene without one has no pop-up.
engine::GameObject* NetConnectPop() {
    return engine::Find("Canvas/netConnect");
}

}  // namespace

void NetManager::Awake() {
    serverUrl = engine::Settings::String("save_service_url");
}

void NetManager::Start() {
    engine::DontDestroyOnLoad(gameObject());
}

void NetManager::OpenNetConnectPop() {
    engine::GameObject* pop = NetConnectPop();
    if (!pop || pop->activeSelf()) return;  // the first opener keeps the time scale
    tempTimeScale = engine::Time::timeScale();
    pop->SetActive(true);
    engine::Time::SetTimeScale(0);
}

void NetManager::CloseNetConnectPop() {
    engine::GameObject* pop = NetConnectPop();
    if (!pop || !pop->activeSelf()) return;
    pop->SetActive(false);
    engine::Time::SetTimeScale(tempTimeScale);
}

bool NetManager::CheckIsBase64String(const std::string& base64String) const {
    if (engine::IsBase64(base64String)) return true;
    engine::Log::Info("不是base64字符串");
    return false;
}

std::string NetManager::Compress(const std::string& rawString) const {
    if (rawString.empty()) return {};
    return engine::Base64Encode(engine::GzipCompress(rawString));
}

engine::Result<std::string> NetManager::Decompress(const std::string& zippedString) const {
    if (zippedString.empty()) return std::string();
    auto bytes = engine::Base64Decode(zippedString);
    auto text = bytes ? engine::GzipDecompress(*bytes, kArchiveMaxBytes)
                      : engine::Result<std::string>::Fail(bytes.error());
    if (!text) engine::Log::Error("存档解压失败: " + text.error());
    return text;
}

std::string NetManager::HMAC(const std::string& data) const {
    return engine::HmacSha256Hex(engine::Settings::String("archive_signing_key"), data) + "$" +
           data;
}

}  // namespace game
