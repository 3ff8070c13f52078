#pragma once
// The HTTP client. Requests go out through a transport (libcurl on one worker
// thread by default; a fake one in unit tests); every reply is delivered on the
// main thread at the start of a frame (Phase::Deliver). A routine awaits one:
//   engine::HttpResult r = co_await engine::Http::Send(engine::HttpRequest::Get(url));
// or the caller passes a callback, which runs on delivery. A callback that touches
// a component must not outlive it: prefer awaiting inside the component's routine,
// which ends with the component.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/url_encoding.h"
#include "engine/scene/routine.h"

namespace engine {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;  // absolute: http:// or https://
    HttpHeaders headers;
    std::string body;
    double timeoutSeconds = 0;  // 0: no time-out of our own

    static HttpRequest Get(std::string url);
    // The body is sent raw with "Content-Type: application/json".
    static HttpRequest PostJson(std::string url, std::string json);
    static HttpRequest PostForm(std::string url, const FormFields& fields);
    HttpRequest& Header(std::string name, std::string value);
    HttpRequest& Timeout(double seconds);
    // The first header of that name (case-insensitive), or empty.
    std::string HeaderValue(std::string_view name) const;
};

enum class HttpOutcome { Success, ConnectionError, ProtocolError };

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::ConnectionError;
    int status = 0;     // 0 when no reply came
    std::string body;   // the reply's bytes
    std::string error;  // what went wrong; empty on success

    bool ok() const { return outcome == HttpOutcome::Success; }
    // The body as UTF-8 text, without a leading byte-order mark.
    std::string_view text() const;
    std::span<const uint8_t> bytes() const;

    // Success below status 400, a protocol error from 400 on.
    static HttpResult FromStatus(int status, std::string body, std::string reason = {});
    static HttpResult ConnectionFailed(std::string error);
};

class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    // Starts a request; `done` runs exactly once with the result, on any thread.
    virtual void Start(HttpRequest request, std::function<void(HttpResult)> done) = 0;
};

// A request in flight. Awaiting it suspends the routine until the reply is in.
class HttpCall {
  public:
    struct State;
    HttpCall() = default;
    explicit HttpCall(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool done() const;
    const HttpResult& result() const;
    const State* state() const { return state_.get(); }

    bool await_ready() const { return done(); }
    void await_suspend(Routine::Handle h);
    HttpResult await_resume() const { return result(); }

  private:
    std::shared_ptr<State> state_;
};

class Http {
  public:
    static HttpCall Send(HttpRequest request, std::function<void(const HttpResult&)> onDone = {});
    // Null restores the curl transport.
    static void SetTransport(std::shared_ptr<HttpTransport> transport);
    static HttpTransport& Transport();
    // Requests sent and not yet delivered.
    static size_t Pending();
    // Requests sent whose reply the transport has not handed back yet.
    static size_t Unanswered();
    // Blocks up to `seconds` of the host's time until the call's reply is in, then
    // delivers every reply that is (for the last request of a quitting app, which
    // has no frame left to deliver it); whether the call is done.
    static bool Await(const HttpCall& call, double seconds);
    // Forgets every request in flight (their replies are never delivered; an
    // engine shutdown does the same) and restores the curl transport.
    static void Reset();
};

}  // namespace engine
