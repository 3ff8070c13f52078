#pragma once
// One request to a game service, tried again until it is settled. Every attempt
// times out after 30 s of real time. Connection errors, time-outs, 408, 429 and 5xx
// are tried again 5 s of real time later; another 4xx status or a reply that yields
// no record is tried again too when `retryEveryFailure` is set (a login must not
// hang unseen), and otherwise ends the call.
#include <functional>
#include <string>
#include <string_view>

#include "engine/io/http.h"
#include "engine/io/json_record.h"
#include "engine/scene/routine.h"

namespace game {

inline constexpr float kServiceTimeoutSeconds = 30;
inline constexpr float kServiceRetrySeconds = 5;

struct ServiceCall {
    std::string method = "GET";
    std::string url{};
    // The POST body, made again for every attempt (so a retry carries what is newest).
    std::function<std::string()> body{};
    engine::HttpHeaders headers{};
    bool retryEveryFailure = true;
    // Reads the reply's text; false when it yields no record (the callback never runs).
    std::function<bool(std::string_view text)> read{};
    std::function<void(const engine::HttpCall&)> sent{};  // each attempt, once sent
    std::function<void()> failed{};                       // each failed attempt
    std::function<void(bool answered)> settled{};         // once, at the end
};

// The attempts, as a routine of the component that owns the call.
engine::Routine RunServiceCall(ServiceCall call);

// One attempt, no retry: `result` is the reply, or a connection error when none came
// within kServiceTimeoutSeconds of real time. `sent` sees the request once it is out.
engine::Routine SendOnce(engine::HttpRequest request, engine::HttpResult& result,
                         std::function<void(const engine::HttpCall&)> sent = {});

// A reader that hands the reply, read as a T, to `callback`; an empty reply (no body
// or null) logs `emptyText`, a malformed one the reader's error.
template <class T>
std::function<bool(std::string_view)> ReplyReader(std::function<void(const T&)> callback,
                                                  const char* emptyText);

void LogEmptyReply(const char* emptyText);
void LogUnreadableReply(const std::string& error);

template <class T>
std::function<bool(std::string_view)> ReplyReader(std::function<void(const T&)> callback,
                                                  const char* emptyText) {
    return [callback = std::move(callback), emptyText](std::string_view text) {
        if (engine::IsEmptyJson(text)) {
            LogEmptyReply(emptyText);
            return false;
        }
        auto record = engine::ReadRecord<T>(text);
        if (!record) {
            LogUnreadableReply(record.error());
            return false;
        }
        if (callback) callback(*record);
        return true;
    };
}

}  // namespace game
