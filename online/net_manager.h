#pragma once
// The client of the save-archive service, with the network pop-up that stops game
// time while a request keeps failing, and the codecs of the archive text.
#include <functional>
#include <string>

#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/base/result.h"
#include "online/net_records.h"
#include "online/service_address.h"
#include "online/service_call.h"

namespace game {

// The largest record an archive may unpack to: a full record is a few tens of
// kilobytes, so anything near this is forged or damaged, and refusing it keeps a
// long list in one field from costing gigabytes when the record is read.
inline constexpr size_t kArchiveMaxBytes = size_t{4} << 20;

inline constexpr const char* kGetEmptyText = "请求GET数据成功，但数据转成对应类型失败 </b>";
inline constexpr const char* kPostEmptyText = "请求POST数据成功，但数据转成对应类型失败 </b>";

class NetManager : public Singleton<NetManager> {
  public:
    std::string serverUrl;      // base address of the save-archive service (a setting)
    float tempTimeScale = 1.f;  // the time scale while the network pop-up is open

    void Awake() override;
    // Lives from the loading scene to the end of the run.
    void Start() override;

    // A GET of serverUrl + api whose reply, read as a T, goes to callback. Every
    // retry shows the network pop-up, also when the first attempt did not.
    template <class T>
    void Get(const std::string& api, std::function<void(const T&)> callback, bool showNetConnect);
    // A POST of postData as JSON to serverUrl + api, with the network pop-up on failure.
    template <class T, class Body>
    void Post(const std::string& api, const Body& postData, std::function<void(const T&)> callback);
    // The same to the game backend, without the pop-up.
    template <class T, class Body>
    void PostInvite(const std::string& api, const Body& postData,
                    std::function<void(const T&)> callback);
    // The mini-game platform's login.
    template <class T>
    void PostWx(const TO_WxLoginData& to, std::function<void(const T&)> callback);
    // Deletes the player's archive on the tool service (the developer panel).
    void ClearSave();

    // Runs a prepared call on this object, which outlives scene loads; the pop-up
    // opens on each failed attempt when `pop` is set, and closes once it is answered.
    void Send(ServiceCall call, bool pop, const char* routine = "SendPostRequest");

    void OpenNetConnectPop();
    void CloseNetConnectPop();

    bool CheckIsBase64String(const std::string& base64String) const;
    // Base64 of the gzip of the UTF-8 text; empty for an empty input.
    std::string Compress(const std::string& rawString) const;
    // The reverse: "" for an empty input; an error (logged) for a text that is not
    // base64, not gzip, or unpacks beyond kArchiveMaxBytes, so a damaged archive is
    // never taken for no archive at all.
    engine::Result<std::string> Decompress(const std::string& zippedString) const;
    // 64 lowercase hex digits of HMAC-SHA256 keyed with the archive key, "$", data.
    std::string HMAC(const std::string& data) const;

  private:
    void SendGet(const std::string& url, std::function<bool(std::string_view)> read,
                 bool showNetConnect);
};

template <class T>
void NetManager::Get(const std::string& api, std::function<void(const T&)> callback,
                     bool showNetConnect) {
    SendGet(serverUrl + api, ReplyReader<T>(std::move(callback), kGetEmptyText), showNetConnect);
}

template <class T, class Body>
void NetManager::Post(const std::string& api, const Body& postData,
                      std::function<void(const T&)> callback) {
    ServiceCall call{.method = "POST", .url = serverUrl + api};
    call.body = [postData] { return engine::WriteRecord(postData); };
    call.read = ReplyReader<T>(std::move(callback), kPostEmptyText);
    Send(std::move(call), true);
}

template <class T, class Body>
void NetManager::PostInvite(const std::string& api, const Body& postData,
                            std::function<void(const T&)> callback) {
    ServiceCall call{.method = "POST", .url = ServiceBase("game_backend_url") + api};
    call.body = [postData] { return engine::WriteRecord(postData); };
    call.read = ReplyReader<T>(std::move(callback), kPostEmptyText);
    Send(std::move(call), false, "SendPostRequestNoPop");
}

template <class T>
void NetManager::PostWx(const TO_WxLoginData& to, std::function<void(const T&)> callback) {
    ServiceCall call{.method = "POST",
                     .url = ServiceBase("login_service_url") +
                            "/platform-go/get/openId?appId=" + engine::PercentEncode(to.appId) +
                            "&code=" + engine::PercentEncode(to.code)};
    call.read = ReplyReader<T>(std::move(callback), kPostEmptyText);
    Send(std::move(call), true);
}

}  // namespace game
