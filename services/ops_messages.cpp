/*
 * Accepts signed batches of subscription messages and keeps them as rows for later reading. The
 * three routes share Receive, whose upload flag picks both the entry shape to test and the key to
 * check the sign with. Shape is tested first, then the sign over the data written out again as
 * compact JSON, and only then is the database locked and the request stored. LoadMessages hands
 * the rows back in the order of their ids.
 */
#include "services/ops_messages.h"

#include "engine/io/digest.h"

namespace services {
namespace {

constexpr const char* kWxSend = "/message/wx/subscribe/send";
constexpr const char* kDySend = "/message/dy/subscribe/send";
constexpr const char* kUpload = "/message/subscribe/hotUpdates/upload";

enum Code : int { kAccepted = 0, kBadShape = 40000, kBadSign = 40001, kNotStored = 50000 };

ServiceReply Answer(int code, const std::string& msg) {
    return ServiceReply::Of(Json{{"code", code}, {"msg", msg}});
}

// The texts may be empty, and further members are ignored.
bool HasTexts(const Json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        auto it = object.find(key);
        if (it == object.end() || !it->is_string()) return false;
    }
    return true;
}

// {"value": text} under each key.
bool HasValues(const Json& object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        auto it = object.find(key);
        if (it == object.end() || !it->is_object() || !HasTexts(*it, {"value"})) return false;
    }
    return true;
}

// A send carries the stamina or the daily-challenge template's values.
bool IsSendEntry(const Json& entry) {
    if (!entry.is_object() || !HasTexts(entry, {"appid", "template_id", "user_id", "date"}))
        return false;
    auto data = entry.find("data");
    return data != entry.end() && data->is_object() &&
           (HasValues(*data, {"thing2", "character_string1"}) ||
            HasValues(*data, {"thing3", "time5"}));
}

bool IsUploadEntry(const Json& entry) {
    return entry.is_object() && HasTexts(entry, {"appid", "template_id", "user_id"});
}

ServiceReply Receive(Database& db, const MessageOptions& options, const ServiceRequest& r,
                     bool upload) {
    Json body = ParseObject(r.body);
    std::string sign;
    auto data = body.is_object() ? body.find("data") : body.end();
    if (body.is_null() || data == body.end() || !data->is_array() || data->empty() ||
        !TextMember(body, "sign", sign))
        return Answer(kBadShape, "a message is {\"data\": [...], \"sign\": \"...\"}");
    // One bad entry refuses the whole message, so a batch is never stored in part.
    for (const Json& entry : *data)
        if (upload ? !IsUploadEntry(entry) : !IsSendEntry(entry))
            return Answer(kBadShape, "an entry of data has not the fields of its message");
    const std::string key = upload ? options.updateKey() : options.messageKey();
    // The sign covers the parsed data written out again without blanks, so spacing in the sent
    // body does not matter. The replace handler puts U+FFFD for invalid UTF-8, where the default
    // one would throw.
    const std::string text = data->dump(-1, ' ', false, Json::error_handler_t::replace);
    // An empty key is refused outright, since a sign computed with it would otherwise match.
    if (key.empty() || !engine::SecretEqual(sign, engine::HmacSha256Hex(key, text)))
        return Answer(kBadSign, "the sign does not match");
    auto lock = db.Lock();
    Statement s = db.Prepare("INSERT INTO messages (path, body, time) VALUES (?1, ?2, ?3)");
    // The whole body goes in as received, sign included, not the text written out for the check.
    s.Bind(1, r.path).Bind(2, r.body).Bind(3, options.nowMs());
    if (!s.Run()) return Answer(kNotStored, "the message was not stored");
    return Answer(kAccepted, "ok");
}

}  // namespace

AreaMigrations MessageMigrations() {
    return {"messages",
            {"CREATE TABLE messages (id INTEGER PRIMARY KEY, path TEXT NOT NULL, body TEXT NOT "
             "NULL, time INTEGER NOT NULL)"}};
}

void AddMessageRoutes(Router& router, Database& db, MessageOptions options) {
    // Both sends share one handler body; the path stored with each message is what later tells
    // them apart.
    for (const char* path : {kWxSend, kDySend})
        router.Add("POST", path, [&db, options](const ServiceRequest& r) {
            return Receive(db, options, r, false);
        });
    router.Add("POST", kUpload,
               [&db, options](const ServiceRequest& r) { return Receive(db, options, r, true); });
}

std::vector<StoredMessage> LoadMessages(Database& db) {
    auto lock = db.Lock();
    Statement s = db.Prepare("SELECT path, body, time FROM messages ORDER BY id");
    std::vector<StoredMessage> out;
    while (s.Next()) out.push_back({s.Text(0), s.Text(1), s.Int(2)});
    return out;
}

}  // namespace services
