#pragma once
// The client of the save-archive service, with the network pop-up that stops game
// time while a request keeps failing, and the codecs of the archive text.
#include <functional>
#include <string>

#include "core/singleton.h"
#include "engine/base/log.h"
#include "engine/base/result.h"

namespace game {

// The largest record an archive may unpack to: a full record is a few tens of
// kilobytes, so anything near this is forged or damaged, and refusing it keeps a
// long list in one field from costing gigabytes when the record is read.
inline constexpr size_t kArchiveMaxBytes = size_t{4} << 20;

class NetManager : public Singleton<NetManager> {
  public:
    std::string serverUrl;      // base address of the save-archive service (a setting)
    float tempTimeScale = 1.f;  // the time scale while the network pop-up is open

    void Awake() override;
    // Lives from the loading scene to the end of the run.
    void Start() override;

    // A GET of serverUrl + api whose reply, read as a T, goes to callback.
    template <class T>
    void Get(const std::string& api, std::function<void(const T&)> callback, bool showNetConnect);
    // A POST of postData as JSON to serverUrl + api.
    template <class T, class Body>
    void Post(const std::string& api, const Body& postData, std::function<void(const T&)> callback);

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
};

// The transport comes with the service client; until then a request is not sent and
// its callback never runs.
template <class T>
void NetManager::Get(const std::string& /*api*/, std::function<void(const T&)> /*callback*/,
                     bool /*showNetConnect*/) {
    engine::Log::Warning("NetManager.Get: not built yet");
}

template <class T, class Body>
void NetManager::Post(const std::string& /*api*/, const Body& /*postData*/,
                      std::function<void(const T&)> /*callback*/) {
    engine::Log::Warning("NetManager.Post: not built yet");
}

}  // namespace game
