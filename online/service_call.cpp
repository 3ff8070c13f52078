/*
 * Carries one HTTP request through its attempts. RunServiceCall builds a request, awaits SendOnce
 * for a reply or a time-out, then sorts the result into answered, retry or give up. The loop ends
 * on the last two but one of these: an answer or a surrender reaches `settled`, a retry goes round
 * again.
 */
#include "online/service_call.h"

#include "engine/base/log.h"
#include "engine/base/time.h"

namespace game {
namespace {

enum class Outcome { Answered, Retry, GiveUp };

// These failures are retried even when retryEveryFailure is off: a 503 is, a 404 is not.
bool Transient(const engine::HttpResult& r) {
    if (r.outcome == engine::HttpOutcome::ConnectionError) return true;
    return r.status == 408 || r.status == 429 || r.status >= 500;
}

}  // namespace

// Defined here so that the ReplyReader template in the header needs no logging include.
void LogEmptyReply(const char* emptyText) {
    engine::Log::Info(emptyText);
}

void LogUnreadableReply(const std::string& error) {
    engine::Log::Error("回复无法读取: " + error);
}

engine::Routine SendOnce(engine::HttpRequest request, engine::HttpResult& result,
                         std::function<void(const engine::HttpCall&)> sent) {
    request.Timeout(kServiceTimeoutSeconds);
    engine::HttpCall http = engine::Http::Send(std::move(request));
    if (sent) sent(http);
    // The time-out counts the game's real time, so a headless run times out as
    // the frames go, whatever the host's speed.
    double deadline = engine::Time::unscaledTime() + kServiceTimeoutSeconds;
    // `result` refers to the caller's variable, which must outlive this wait; RunServiceCall
    // awaits the routine, so its local does.
    co_await engine::WaitUntil{
        [&] { return http.done() || engine::Time::unscaledTime() >= deadline; }};
    result =
        http.done() ? http.result() : engine::HttpResult::ConnectionFailed("no reply within 30 s");
}

engine::Routine RunServiceCall(ServiceCall call) {
    for (;;) {
        engine::HttpRequest request =
            call.method == "GET"
                ? engine::HttpRequest::Get(call.url)
                : engine::HttpRequest::PostJson(call.url, call.body ? call.body() : "");
        // Headers are set again each time round because the request is moved away into SendOnce.
        for (auto& [name, value] : call.headers) request.Header(name, value);
        engine::HttpResult result;
        co_await SendOnce(std::move(request), result, call.sent);

        Outcome outcome = Outcome::Answered;
        if (!result.ok()) {
            engine::Log::Warning(result.error);
            outcome =
                Transient(result) || call.retryEveryFailure ? Outcome::Retry : Outcome::GiveUp;
        } else if (!call.read || !call.read(result.text())) {
            // Without a `read` function even a good reply lands here as a failure, so callers need
            // to supply one.
            outcome = call.retryEveryFailure ? Outcome::Retry : Outcome::GiveUp;
        }
        if (outcome == Outcome::Retry) {
            if (call.failed) call.failed();
            co_await engine::WaitRealSeconds{kServiceRetrySeconds};
            continue;
        }
        if (outcome == Outcome::GiveUp) engine::Log::Warning("请求放弃: " + call.url);
        if (call.settled) call.settled(outcome == Outcome::Answered);
        co_return;
    }
}

}  // namespace game
