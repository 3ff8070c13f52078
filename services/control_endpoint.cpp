/*
 * Lets a client steer the running services: it sets and clears faults, reads the request log, and
 * stores archives and announcements through the services' own store functions. HandleControl tries
 * one method and path after another, and returns no reply when none fits, which leaves the answer
 * to its caller. POST bodies are parsed once, ahead of the routes, so a malformed one is refused
 * even on an unknown path.
 */
#include "services/control_endpoint.h"

#include <charconv>
#include <cmath>

#include "services/announcement_service.h"
#include "services/archive_service.h"

namespace services {

// Each kind sets only its own fields and the rest keep the defaults of Fault, so "garbage" and
// "empty" are ordinary replies with status 200.
std::optional<Fault> FaultFromJson(const Json& j) {
    Fault f;
    std::string kind;
    if (!j.is_object() || !TextMember(j, "method", f.method) || !TextMember(j, "path", f.path) ||
        !TextMember(j, "kind", kind))
        return std::nullopt;
    if (kind == "status") {
        auto status = j.find("status");
        if (status == j.end() || !status->is_number_integer()) return std::nullopt;
        f.status = status->get<int>();
        if (f.status < 100 || f.status > 599) return std::nullopt;
        TextMember(j, "body", f.body);
    } else if (kind == "garbage") {
        // The letter g is no hex digit, so the escape ends after 01 and the body begins with a
        // control byte, which no JSON text may do.
        f.body = "\x01garbage<not json>";
    } else if (kind == "empty") {
        f.body.clear();
    } else if (kind == "drop") {
        f.kind = FaultKind::Drop;
    } else if (kind == "delay") {
        auto seconds = j.find("seconds");
        if (seconds == j.end() || !seconds->is_number()) return std::nullopt;
        f.kind = FaultKind::Delay;
        f.seconds = seconds->get<double>();
        // NaN would slip past both comparisons, hence the finite test; the longest delay is one
        // hour.
        if (!std::isfinite(f.seconds) || f.seconds < 0 || f.seconds > 3600) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (auto count = j.find("count"); count != j.end()) {
        // The range is tested on 64 bits before the value is narrowed: 4294967297 would otherwise
        // turn into a count of 1. Without a count the fault keeps -1 and stays until cleared.
        if (!count->is_number_integer() || count->get<int64_t>() < 1 ||
            count->get<int64_t>() > 1'000'000)
            return std::nullopt;
        f.remaining = count->get<int>();
    }
    return f;
}

std::optional<ServiceReply> HandleControl(const ServiceRequest& r, ControlTargets t) {
    static const ServiceReply kOk{200, R"({"ok":true})"};
    // Other methods get an empty object, so a null body below can only come from a POST.
    Json body = r.method == "POST" ? ParseObject(r.body) : Json::object();
    if (r.method == "POST" && body.is_null())
        return ServiceReply::BadRequest("the body is a JSON object");
    if (r.method == "POST" && r.path == "/control/fault") {
        auto fault = FaultFromJson(body);
        if (!fault) return ServiceReply::BadRequest("method, path and a known kind are required");
        t.faults.Set(std::move(*fault));
        return kOk;
    }
    if (r.method == "POST" && r.path == "/control/clear") {
        std::string method, path;
        // One fault is cleared only when both members are given; anything less clears the whole
        // table.
        if (TextMember(body, "method", method) && TextMember(body, "path", path))
            t.faults.Clear(method, path);
        else
            t.faults.ClearAll();
        return kOk;
    }
    if (r.method == "GET" && r.path == "/control/requests") {
        size_t from = 0;
        std::string text = r.Param("from");
        // Text that does not begin with a number leaves the start at 0, so "abc" lists the whole
        // log, while "12x" counts as 12.
        std::from_chars(text.data(), text.data() + text.size(), from);
        Json list = Json::array();
        for (auto& logged : t.log.Since(from)) list.push_back(logged.ToJson());
        return ServiceReply::Of(Json{{"requests", list}});
    }
    if (r.method == "POST" && r.path == "/control/archive") {
        std::string appId, userId, archive;
        if (!TextMember(body, "appid", appId) || !TextMember(body, "userId", userId) ||
            !TextMember(body, "archive", archive))
            return ServiceReply::BadRequest("appid, userId and archive are required");
        if (!StoreArchive(t.db, appId, userId, archive))
            return ServiceReply{500, R"({"ok":false})"};
        return kOk;
    }
    if (r.method == "POST" && r.path == "/control/announcement") {
        // Only category, title and content are taken from the body; the dates stay 0 and the main
        // and sub categories stay empty.
        Announcement a;
        TextMember(body, "category", a.category);
        if (!TextMember(body, "title", a.title) || !TextMember(body, "content", a.content))
            return ServiceReply::BadRequest("title and content are required");
        if (!StoreAnnouncement(t.db, a)) return ServiceReply{500, R"({"ok":false})"};
        return kOk;
    }
    if (r.method == "POST" && r.path == "/control/announcement/clear") {
        std::string category = "system_maintenance";
        TextMember(body, "category", category);
        ClearAnnouncement(t.db, category);
        return kOk;
    }
    return std::nullopt;
}

}  // namespace services
