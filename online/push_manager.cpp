/*
 * Works out when a reminder is due, signs message bodies and posts them as JSON. Awake loads the
 * base address and both keys, so it has to run before anything is signed or sent. The Signed
 * overloads differ only in record type and key and share Sign, which fills in the signature from
 * the serialized data. Post starts a coroutine and returns before the reply, so a caller learns
 * nothing of the outcome.
 */
#include "online/push_manager.h"

#include "core/startup_trace.h"
#include "core/time_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/tili_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/io/clock.h"
#include "engine/io/digest.h"
#include "engine/io/http.h"
#include "engine/io/settings.h"
#include "engine/scene/fields.h"
#include "online/service_address.h"

namespace game {

void PushManager::Awake() {
    serverUrl = ServiceBase("message_service_url");
    normalMy = engine::Settings::String("message_signing_key");
    versionMy = engine::Settings::String("update_signing_key");
}

void PushManager::Init() {
    StartupTrace::Note(this, __func__);
}

std::string PushManager::GetTimeString(const std::string& type) const {
    engine::DateTime now = engine::Clock::UnbiasedNow();
    engine::DateTime at = now.AddSeconds(12 * 3600);
    if (type == "体力恢复") {
        at = now.AddSeconds(TiliManager::Instance()->GetTiliFullTime());
    } else if (type == "每日挑战") {
        // A spread of ten minutes around 21:30, so the reminders do not all go at once.
        int minute = 30 + engine::Random::Cosmetic().Range(-5, 5);
        int second = engine::Random::Cosmetic().Range(0, 60);
        engine::GameObject* dot = DungeonManager::Instance()->tabTipGo.get();
        // A missing dot counts like a hidden one, so the reminder moves to tomorrow.
        engine::DateTime day = now.Date().AddDays(dot && dot->activeSelf() ? 0 : 1);
        // The offset counts from midnight: minute 27 and second 40 give 75600 + 1620 + 40 = 77260
        // seconds, which is 21:27:40.
        at = day.AddSeconds(21 * 3600 + minute * 60 + second);
    }
    return TimeManager::TimeDateToTimeStamp(at);
}

std::string PushManager::HMAC(const std::string& secretKey, const std::string& data) const {
    std::string digest = engine::HmacSha256Hex(secretKey, data);
    engine::Log::Info("HMAC-SHA256: " + digest);
    return digest;
}

template <class Message, class Entry>
Message PushManager::Sign(std::vector<Entry> data, const std::string& key) const {
    Message message;
    message.data = std::move(data);
    // The digest depends on the exact text, so the JSON type must keep the keys in the order the
    // record wrote them; a sorting one would give another sign. The sign field is still unset
    // here, which does no harm because only "data" is hashed, as compact text with non-ASCII
    // characters unescaped.
    engine::OrderedJson json = engine::OrderedJson::parse(engine::WriteRecord(message));
    message.sign =
        HMAC(key, json["data"].dump(-1, ' ', false, engine::OrderedJson::error_handler_t::replace));
    return message;
}

Post_WxPushNormalData_tili PushManager::Signed(
    std::vector<Post_WxPushNormalDataData_tili> data) const {
    return Sign<Post_WxPushNormalData_tili>(std::move(data), normalMy);
}

Post_WxPushNormalData_dc PushManager::Signed(std::vector<Post_WxPushNormalDataData_dc> data) const {
    return Sign<Post_WxPushNormalData_dc>(std::move(data), normalMy);
}

Post_WxPushNormalData_version PushManager::Signed(
    std::vector<Post_WxPushNormalDataData_version> data) const {
    return Sign<Post_WxPushNormalData_version>(std::move(data), versionMy);
}

void PushManager::Post(const std::string& api, const std::optional<std::string>& postJson) {
    StartRoutine(SendPostRequest(serverUrl + api, postJson.value_or("")), "SendPostRequest");
}

// Both strings are taken by value so that the coroutine owns them: Post's temporaries are gone
// while it waits for the reply.
engine::Routine PushManager::SendPostRequest(std::string url, std::string body) {
    engine::HttpResult result =
        co_await engine::Http::Send(engine::HttpRequest::PostJson(std::move(url), std::move(body)));
    if (!result.ok()) engine::Log::Warning(result.error);
}

void PushManager::Describe(engine::TypeBuilder<PushManager>& b) {
    b.Field("appId", &PushManager::appId)
        .Field("tiliId", &PushManager::tiliId)
        .Field("dcId", &PushManager::dcId)
        .Field("versionId", &PushManager::versionId);
}

}  // namespace game
