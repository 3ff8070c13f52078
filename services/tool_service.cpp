/*
 * Serves account deletion and the clock on two routes. The whole deletion list is checked before
 * the panel switch is asked and the database locked, so a malformed entry late in the list deletes
 * nothing. The handlers hold the database by reference, so it must outlive them, while each keeps
 * its own copy of the options.
 */
#include "services/tool_service.h"

namespace services {
namespace {

ServiceReply DeleteUsers(Database& db, const ToolOptions& options, const ServiceRequest& r) {
    Json body = ParseObject(r.body);
    auto users = body.is_null() ? body.end() : body.find("del_users");
    if (body.is_null() || users == body.end() || !users->is_array())
        return ServiceReply::BadRequest("a deletion is an object with the list del_users");
    std::vector<std::pair<std::string, std::string>> ids;
    for (const Json& user : *users) {
        std::string appId, userId;
        if (!user.is_object() || !TextMember(user, "appid", appId) ||
            !TextMember(user, "user_id", userId))
            return ServiceReply::BadRequest("each of del_users has appid and user_id");
        ids.emplace_back(appId, userId);
    }
    // An unset callback counts as off. This refusal and a database error both go out with status
    // 200 and a nonzero code in the body.
    if (!options.developerPanel || !options.developerPanel())
        return ServiceReply::Of(Json{{"code", 1}, {"msg", "the developer tools are off"}});
    auto lock = db.Lock();
    for (auto& [appId, userId] : ids) {
        Statement s = db.Prepare("DELETE FROM archives WHERE app_id = ?1 AND user_id = ?2");
        s.Bind(1, appId).Bind(2, userId);
        if (!s.Run()) return ServiceReply::Of(Json{{"code", 3}, {"msg", s.error()}});
    }
    return ServiceReply::Of(Json{{"code", 0}, {"msg", "ok"}});
}

}  // namespace

void AddToolRoutes(Router& router, Database& db, ToolOptions options) {
    router.Add("POST", "/game/tool/delUser",
               [&db, options](const ServiceRequest& r) { return DeleteUsers(db, options, r); });
    router.Add("GET", "/tool/ms", [options](const ServiceRequest&) {
        // Without a clock callback the answer is 0.
        return ServiceReply::Of(Json{{"res", options.nowMs ? options.nowMs() : 0}});
    });
}

}  // namespace services
