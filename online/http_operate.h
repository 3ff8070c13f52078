#pragma once
// The client of the operations service, which runs the operator's promotions (gift
// codes). Every request carries the four identification fields ahead of the
// caller's own, a bearer token and the language. Unlike the game services' client it
// never retries, never shows the network pop-up and never touches the time scale: a
// request ends with one callback or with a log line.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/ordered_map.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "online/operate_records.h"

namespace game {

class HttpOperate {
  public:
    // Field name to its value as text, in sending order.
    using Fields = engine::OrderedMap<std::string, std::string>;
    template <class T>
    using PostAction = std::function<void(int32_t code, const std::optional<T>& data)>;
    template <class T>
    using GetResponse = std::function<void(const ResponseBody<T>& body)>;

    static constexpr float kGetTimeoutSeconds = 15;

    // The base address (setting "operations_service_url"; the local services when empty).
    static std::string operateUrl();
    // The whole "Authorization" value (secret "operations_token"); never logged.
    static std::string token();

    // A form POST of the identification fields and `data`, as a routine of `mono`.
    template <class T>
    static engine::RoutineHandle Post(engine::Component* mono, const std::string& url,
                                      const Fields& data, PostAction<T> action);
    // A GET with the same fields in the query (values percent-encoded), 15 s at most.
    template <class T>
    static engine::RoutineHandle Get(engine::Component* mono, const std::string& url,
                                     const Fields& data, GetResponse<T> response);
    template <class T>
    static engine::Routine PostUrl(std::string url, Fields data, PostAction<T> action);
    template <class T>
    static engine::Routine GetUrl(std::string url, Fields data, GetResponse<T> response);

    // "channel", "account", "version", "ts", in that order.
    static Fields GetUrlBody();
    // The device's local wall-clock time as milliseconds since 1970-01-01 00:00 with no
    // zone conversion (so at UTC+8 it runs 8 hours ahead of the epoch time), rounded
    // half to even.
    static int64_t GetTime();
    static std::string GetLanguage() { return "zh-CN"; }
    // The base address and the path with exactly one "/" between them.
    static std::string UrlNorm(const std::string& url);

  private:
    // Reads a reply's text; false when it yields no envelope.
    using Reader = std::function<bool(std::string_view text)>;
    static engine::Routine SendPost(std::string url, Fields data, Reader read);
    static engine::Routine SendGet(std::string url, Fields data, Reader read);
    static bool ReadFailed(const std::string& error);
};

template <class T>
engine::RoutineHandle HttpOperate::Post(engine::Component* mono, const std::string& url,
                                        const Fields& data, PostAction<T> action) {
    return mono->StartRoutine(PostUrl<T>(url, data, std::move(action)), "PostUrl");
}

template <class T>
engine::RoutineHandle HttpOperate::Get(engine::Component* mono, const std::string& url,
                                       const Fields& data, GetResponse<T> response) {
    return mono->StartRoutine(GetUrl<T>(url, data, std::move(response)), "GetUrl");
}

template <class T>
engine::Routine HttpOperate::PostUrl(std::string url, Fields data, PostAction<T> action) {
    // Named, not a temporary of the co_await: the compiler mishandles those.
    Reader read = [action](std::string_view text) {
        auto body = engine::ReadRecord<ResponseBody<T>>(text);
        if (!body) return ReadFailed(body.error());
        if (action) action(body->code, body->data);
        return true;
    };
    engine::Routine send = SendPost(std::move(url), std::move(data), std::move(read));
    co_await std::move(send);
}

template <class T>
engine::Routine HttpOperate::GetUrl(std::string url, Fields data, GetResponse<T> response) {
    Reader read = [response](std::string_view text) {
        auto body = engine::ReadRecord<ResponseBody<T>>(text);
        if (!body) return ReadFailed(body.error());
        if (response) response(*body);
        return true;
    };
    engine::Routine send = SendGet(std::move(url), std::move(data), std::move(read));
    co_await std::move(send);
}

}  // namespace game
