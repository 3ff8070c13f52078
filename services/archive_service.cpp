/*
 * Keeps one save archive per pair of app id and user id and serves it through a pull and a push
 * route. Both routes go through LoadArchive and StoreArchive, which take the database lock
 * themselves, so a caller must not hold it already. The row's counter is raised inside the storing
 * statement and is given back to clients as "updated".
 */
#include "services/archive_service.h"

namespace services {

AreaMigrations ArchiveMigrations() {
    return {"archive",
            {"CREATE TABLE archives (app_id TEXT NOT NULL, user_id TEXT NOT NULL, archive TEXT NOT "
             "NULL, updated INTEGER NOT NULL, PRIMARY KEY (app_id, user_id))"}};
}

bool StoreArchive(Database& db, const std::string& appId, const std::string& userId,
                  const std::string& archive) {
    auto lock = db.Lock();
    // The first store inserts the row with counter 1. A later one meets the conflict, where
    // "excluded" is the new row and "archives" the present one, so the counter goes from 1 to 2,
    // then to 3, without a separate read.
    Statement s = db.Prepare(
        "INSERT INTO archives (app_id, user_id, archive, updated) VALUES (?1, ?2, ?3, 1) "
        "ON CONFLICT(app_id, user_id) DO UPDATE SET archive = excluded.archive, "
        "updated = archives.updated + 1");
    s.Bind(1, appId).Bind(2, userId).Bind(3, archive);
    return s.Run();
}

std::optional<StoredArchive> LoadArchive(Database& db, const std::string& appId,
                                         const std::string& userId) {
    auto lock = db.Lock();
    Statement s =
        db.Prepare("SELECT archive, updated FROM archives WHERE app_id = ?1 AND user_id = ?2");
    s.Bind(1, appId).Bind(2, userId);
    if (!s.Next()) return std::nullopt;
    return StoredArchive{s.Text(0), s.Int(1)};
}

namespace {

ServiceReply Pull(Database& db, const ServiceRequest& r) {
    if (!r.HasParam("appid") || !r.HasParam("userId"))
        return ServiceReply::BadRequest("appid and userId are required");
    std::string appId = r.Param("appid"), userId = r.Param("userId");
    auto stored = LoadArchive(db, appId, userId);
    // A player without an archive gets code 2 and a counter of 0, which no stored row has, as
    // counters start at 1.
    if (!stored)
        return ServiceReply::Of(
            Json{{"code", 2}, {"msg", "no archive"}, {"gameArchive", ""}, {"updated", 0}});
    Json res{{"appid", appId}, {"user_id", userId}, {"unblocking_time", 0}};
    return ServiceReply::Of(Json{{"code", 0},
                                 {"msg", "ok"},
                                 {"gameArchive", stored->archive},
                                 {"updated", stored->updated},
                                 {"res", res}});
}

ServiceReply Push(Database& db, const ServiceRequest& r) {
    Json body = ParseObject(r.body);
    std::string userId, appId, archive, version;
    // Both ids must have text, but an empty archive is accepted and counts as a push.
    if (body.is_null() || !TextMember(body, "userId", userId) ||
        !TextMember(body, "appid", appId) || !TextMember(body, "archive", archive) ||
        userId.empty() || appId.empty())
        return ServiceReply::BadRequest("a push is an object with userId, appid and archive");
    if (!StoreArchive(db, appId, userId, archive))
        return {500, Json{{"code", 500}, {"msg", "the archive was not stored"}}.dump()};
    // StoreArchive has released its lock by now, so this reads the counter as it stands at this
    // moment.
    auto stored = LoadArchive(db, appId, userId);
    return ServiceReply::Of(
        Json{{"code", 200}, {"msg", "ok"}, {"updated", stored ? stored->updated : 0}});
}

}  // namespace

void AddArchiveRoutes(Router& router, Database& db) {
    router.Add("GET", "/game/archive/pull", [&db](const ServiceRequest& r) { return Pull(db, r); });
    router.Add("POST", "/game/archive/v2/push",
               [&db](const ServiceRequest& r) { return Push(db, r); });
}

}  // namespace services
