/*
 * Sends form POSTs and GETs to the operations service. Both routes merge the identification fields
 * with the caller's, build the address, add the headers, wait for the transport and hand the
 * reply's text to a reader, which the header's templates create to parse it and call back. A
 * clashing field name, a failed transfer or, for a GET, a timeout ends the routine before the
 * reader runs, so a caller must not count on being called back.
 */
#include "online/http_operate.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/io/clock.h"
#include "engine/io/http.h"
#include "engine/io/settings.h"
#include "online/service_address.h"
#include "platform/sdk_manager.h"

namespace game {
namespace {

// The identification fields followed by the caller's; none (and an error line) when
// the caller uses one of the four names, which would send a field twice.
std::optional<engine::FormFields> AllFields(const HttpOperate::Fields& data) {
    HttpOperate::Fields fields = HttpOperate::GetUrlBody();
    for (const auto& [name, value] : data) {
        // The identification fields are already in the map, so insert refuses a caller's field
        // named, say, "ts", and the whole request is dropped rather than sent without it.
        if (!fields.insert(name, value)) {
            engine::Log::Error("运营请求的字段重名: " + name);
            return std::nullopt;
        }
    }
    engine::FormFields out;
    for (const auto& [name, value] : fields) out.emplace_back(name, value);
    return out;
}

engine::HttpRequest& WithHeaders(engine::HttpRequest& request) {
    return request.Header("Authorization", HttpOperate::token())
        .Header("Accept-Language", HttpOperate::GetLanguage());
}

}  // namespace

std::string HttpOperate::operateUrl() {
    return ServiceBase("operations_service_url");
}

std::string HttpOperate::token() {
    return engine::Settings::String("operations_token");
}

HttpOperate::Fields HttpOperate::GetUrlBody() {
    Fields fields;
    fields.insert("channel", "taptap");
    fields.insert("account", SDKManager::Instance()->GetUId());
    fields.insert("version", engine::Settings::String("app_version"));
    fields.insert("ts", std::to_string(GetTime()));
    return fields;
}

int64_t HttpOperate::GetTime() {
    constexpr int64_t kTicksPerMs = engine::DateTime::kTicksPerMillisecond;
    int64_t ticks = engine::Clock::Now().ticks() - engine::DateTime::kUnixEpochTicks;
    int64_t ms = ticks / kTicksPerMs;
    int64_t rest = ticks % kTicksPerMs;
    // Division truncates towards zero, which would leave a negative remainder for earlier times.
    // With 10000 ticks to a millisecond, -5001 ticks give ms 0 and rest -5001, corrected here to
    // ms -1 and rest 4999.
    if (rest < 0) {  // before 1970: count down to the lower millisecond first
        rest += kTicksPerMs;
        --ms;
    }
    // A tie moves up only from an odd millisecond: 2.5 stays 2 and 3.5 becomes 4. The test is
    // against 0, not 1, because the remainder of a negative odd number is -1.
    if (rest * 2 > kTicksPerMs || (rest * 2 == kTicksPerMs && ms % 2 != 0)) ++ms;
    return ms;
}

std::string HttpOperate::UrlNorm(const std::string& url) {
    // Leading slashes are all dropped, so "api/x" and "//api/x" give the same address, and an
    // empty path gives the base and "/". The base is used as it comes, so it must not end in a
    // slash itself.
    size_t from = url.find_first_not_of('/');
    return operateUrl() + "/" + (from == std::string::npos ? std::string() : url.substr(from));
}

bool HttpOperate::ReadFailed(const std::string& error) {
    engine::Log::Error("运营服务的回复无法读取: " + error);
    return false;
}

// The arguments are taken by value: they then live in the coroutine's frame across the wait, where
// references could outlast the caller's objects.
engine::Routine HttpOperate::SendPost(std::string url, Fields data, Reader read) {
    std::optional<engine::FormFields> fields = AllFields(data);
    if (!fields) co_return;
    engine::HttpRequest request = engine::HttpRequest::PostForm(UrlNorm(url), *fields);
    engine::HttpResult result = co_await engine::Http::Send(std::move(WithHeaders(request)));
    if (!result.ok()) {
        engine::Log::Warning("兑换面请求失败：" + result.error);
        co_return;
    }
    engine::Log::Info("兑换码请求成功");
    read(result.text());
}

engine::Routine HttpOperate::SendGet(std::string url, Fields data, Reader read) {
    std::optional<engine::FormFields> fields = AllFields(data);
    if (!fields) co_return;
    std::string query;
    // Names and values are both encoded, so an "&" or "=" inside a value can't be read as the
    // start of another field.
    for (const auto& [name, value] : *fields)
        query += (query.empty() ? "?" : "&") + engine::PercentEncode(name) + "=" +
                 engine::PercentEncode(value);
    engine::HttpRequest request = engine::HttpRequest::Get(UrlNorm(url) + query);
    engine::HttpCall http =
        engine::Http::Send(std::move(WithHeaders(request).Timeout(kGetTimeoutSeconds)));
    // Counted on the game's real time, so a headless run times out as the frames go.
    double deadline = engine::Time::unscaledTime() + kGetTimeoutSeconds;
    co_await engine::WaitUntil{
        [&] { return http.done() || engine::Time::unscaledTime() >= deadline; }};
    // The wait also ends at the deadline with the call unfinished, so done() has to be tested
    // before result() is read.
    if (!http.done() || !http.result().ok()) co_return;
    read(http.result().text());
}

}  // namespace game
