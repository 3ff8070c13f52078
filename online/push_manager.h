#pragma once
// Hooks for the reminder messages a mini-game platform would deliver (stamina full
// again, the daily challenge waiting) and for the update-notice subscription. The
// permission request the game makes at four moments does nothing, and nothing calls
// the routines that time, sign and post messages: they are kept for a platform that
// delivers them.
#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"
#include "engine/io/json_record.h"
#include "online/push_records.h"

namespace game {

class PushManager : public Singleton<PushManager> {
  public:
    std::string serverUrl;  // the subscription-message service (setting "message_service_url")
    std::string wxNormalApi = "/message/wx/subscribe/send";
    std::string dyNormalApi = "/message/dy/subscribe/send";
    std::string versionApi = "/message/subscribe/hotUpdates/upload";
    // The signing keys of the sends and of the upload (secrets "message_signing_key",
    // "update_signing_key"); never logged.
    std::string normalMy, versionMy;
    // Scene-set: the platform app id and the message template ids.
    std::string appId, tiliId, dcId, versionId;
    engine::Shared<std::vector<std::string>> firstSubStateList;  // saved, not otherwise read
    engine::OrderedMap<std::string, std::string> subStateDic;    // not used

    void Awake() override;
    void Init();
    // The permission request point of a subscription message; does nothing.
    void ApplyPermission(const std::string& /*type*/) {}
    void SendToServer(const std::string& /*type*/) {}

    // When a message of the type is due, as milliseconds since 1970-01-01 UTC in
    // decimal: "体力恢复" when stamina is full, "每日挑战" at about 21:30 (today while
    // the challenge's red dot shows, else tomorrow), any other 12 hours from now.
    std::string GetTimeString(const std::string& type) const;
    // Lowercase hex HMAC-SHA256 of data keyed with secretKey; logs the digest.
    std::string HMAC(const std::string& secretKey, const std::string& data) const;

    // The messages with their sign: the HMAC of the JSON text of their "data", keyed
    // with normalMy for the two reminders and versionMy for the update notice.
    Post_WxPushNormalData_tili Signed(std::vector<Post_WxPushNormalDataData_tili> data) const;
    Post_WxPushNormalData_dc Signed(std::vector<Post_WxPushNormalDataData_dc> data) const;
    Post_WxPushNormalData_version Signed(std::vector<Post_WxPushNormalDataData_version> data) const;

    // One POST of the JSON text (empty when none) to serverUrl + api: no retry, no
    // callback; an error is logged and a reply dropped.
    void Post(const std::string& api, const std::optional<std::string>& postJson);
    template <engine::Record T>
    void Post(const std::string& api, const T& postData) {
        Post(api, engine::WriteRecord(postData));
    }
    engine::Routine SendPostRequest(std::string url, std::string body);

    static void Describe(engine::TypeBuilder<PushManager>& b);

  private:
    template <class Message, class Entry>
    Message Sign(std::vector<Entry> data, const std::string& key) const;
};

}  // namespace game
