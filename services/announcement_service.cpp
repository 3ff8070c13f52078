/*
 * Keeps at most one announcement per category in a SQLite table and answers it to the game over
 * HTTP. The route only reads, so a client sees whatever the last successful store or clear left
 * behind. Each of the three operations takes the database lock first and holds it until it
 * returns, so a caller must not already hold it.
 */
#include "services/announcement_service.h"

namespace services {

AreaMigrations AnnouncementMigrations() {
    return {"announcement",
            {"CREATE TABLE announcements (category TEXT PRIMARY KEY, title TEXT NOT NULL, content "
             "TEXT NOT NULL, effective_date INTEGER NOT NULL, expiration_date INTEGER NOT NULL, "
             "main_category TEXT NOT NULL, sub_category TEXT NOT NULL)"}};
}

// The category is the primary key, so a second store for "system_maintenance" replaces the whole
// row and keeps none of the old values.
bool StoreAnnouncement(Database& db, const Announcement& a) {
    auto lock = db.Lock();
    Statement s = db.Prepare(
        "INSERT OR REPLACE INTO announcements (category, title, content, effective_date, "
        "expiration_date, main_category, sub_category) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    s.Bind(1, a.category).Bind(2, a.title).Bind(3, a.content);
    s.Bind(4, a.effectiveDate).Bind(5, a.expirationDate).Bind(6, a.mainCategory);
    s.Bind(7, a.subCategory);
    return s.Run();
}

// Clearing a category without a row still succeeds; false means that the statement itself failed.
bool ClearAnnouncement(Database& db, const std::string& category) {
    auto lock = db.Lock();
    Statement s = db.Prepare("DELETE FROM announcements WHERE category = ?1");
    s.Bind(1, category);
    return s.Run();
}

namespace {

ServiceReply Maintenance(Database& db, const ServiceRequest& r) {
    // The app id must be present but does not select the row: all app ids share the announcements.
    if (!r.HasParam("appid") || !r.HasParam("category"))
        return ServiceReply::BadRequest("appid and category are required");
    auto lock = db.Lock();
    Statement s = db.Prepare(
        "SELECT title, content, effective_date, expiration_date, main_category, sub_category "
        "FROM announcements WHERE category = ?1");
    s.Bind(1, r.Param("category"));
    Json res;  // null: nothing is announced
    if (s.Next())
        res = Json{{"title", s.Text(0)},         {"content", s.Text(1)},
                   {"effective_date", s.Int(2)}, {"expiration_date", s.Int(3)},
                   {"main_category", s.Text(4)}, {"sub_category", s.Text(5)}};
    return ServiceReply::Of(Json{{"code", 0}, {"msg", "ok"}, {"res", res}});
}

}  // namespace

void AddAnnouncementRoutes(Router& router, Database& db) {
    router.Add("GET", "/game/announcement/category/maintenance",
               [&db](const ServiceRequest& r) { return Maintenance(db, r); });
}

}  // namespace services
