/*
 * Sends requests through a replaceable transport and brings their replies back to the main thread.
 * Send wraps each call's shared state in a completion function; when the transport runs it, on
 * whatever thread, the reply goes into a mutex-guarded inbox. Deliver later empties that inbox,
 * marks the calls done and runs their callbacks. Only the inbox is locked: the client state and
 * the calls' own states are touched without a lock, so sending and delivering belong on the main
 * thread. A generation number separates current requests from those forgotten by a reset or a
 * shutdown.
 */
#include "engine/io/http.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/io/http_curl.h"
#include "engine/scene/engine.h"

namespace engine {

// Shared by the caller's HttpCall copies, the completion function and the inbox entry, so a reply
// still has somewhere to land when the caller has dropped its handle.
struct HttpCall::State {
    bool done = false;
    HttpResult result;
    std::function<void(const HttpResult&)> onDone;
};

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsAbsolute(std::string_view url) {
    auto starts = [&](std::string_view p) {
        return url.size() > p.size() && EqualsNoCase(url.substr(0, p.size()), p);
    };
    return starts("http://") || starts("https://");
}

// Finished replies, handed over by the transport's thread. Never destroyed, so a
// worker finishing during shutdown still finds it.
struct Inbox {
    std::mutex mutex;
    struct Entry {
        std::shared_ptr<HttpCall::State> call;
        uint64_t generation;
        HttpResult result;
    };
    std::vector<Entry> entries;
    uint64_t generation = 1;  // raised by Reset: older replies are dropped
    size_t unanswered = 0;    // sent in this generation, not in entries yet
};

Inbox& TheInbox() {
    static Inbox* inbox = new Inbox;
    return *inbox;
}

struct ClientState {
    std::shared_ptr<HttpTransport> transport;
    size_t pending = 0;
    int deliverSystem = 0;
};

ClientState& Client() {
    static ClientState state;
    return state;
}

void Deliver() {
    auto& inbox = TheInbox();
    std::vector<Inbox::Entry> ready;
    uint64_t generation = 0;
    {
        std::lock_guard lock(inbox.mutex);
        // Swapping the list out keeps the lock short and leaves it free while callbacks run. A
        // callback may therefore call Send, which takes the same mutex.
        ready.swap(inbox.entries);
        generation = inbox.generation;
    }
    for (auto& e : ready) {
        if (e.generation != generation) continue;
        --Client().pending;
        // The call is marked done and given its result before the callback runs, so a callback
        // that looks at the call sees the finished reply. Moving the callback out also lets go of
        // what it captured once it returns.
        e.call->done = true;
        e.call->result = std::move(e.result);
        if (auto fn = std::move(e.call->onDone)) fn(e.call->result);
    }
}

// Clearing the entries, raising the generation and zeroing the count happen under one lock. A
// reply arriving at the same time is either cleared with the rest or finds a newer generation and
// is dropped.
void DropPending() {
    {
        std::lock_guard lock(TheInbox().mutex);
        TheInbox().entries.clear();
        ++TheInbox().generation;
        TheInbox().unanswered = 0;
    }
    Client().pending = 0;
}

}  // namespace

HttpRequest HttpRequest::Get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::PostJson(std::string url, std::string json) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(json);
    r.headers.emplace_back("Content-Type", "application/json");
    return r;
}

HttpRequest HttpRequest::PostForm(std::string url, const FormFields& fields) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = FormEncode(fields);
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    return r;
}

HttpRequest& HttpRequest::Header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

HttpRequest& HttpRequest::Timeout(double seconds) {
    timeoutSeconds = seconds;
    return *this;
}

std::string HttpRequest::HeaderValue(std::string_view name) const {
    for (auto& [k, v] : headers)
        if (EqualsNoCase(k, name)) return v;
    return {};
}

std::string_view HttpResult::text() const {
    // substr clamps to the body's length, so a body shorter than three bytes is simply compared as
    // it is. The view points into body and is valid only as long as this result is alive and
    // unchanged.
    std::string_view t = body;
    if (t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
    return t;
}

std::span<const uint8_t> HttpResult::bytes() const {
    return {reinterpret_cast<const uint8_t*>(body.data()), body.size()};
}

// Status 404 with reason "Not Found" gives the error "HTTP/1.1 404 Not Found". The body is kept
// for failures too, so callers can read an error reply.
HttpResult HttpResult::FromStatus(int status, std::string body, std::string reason) {
    HttpResult r;
    r.status = status;
    r.body = std::move(body);
    if (status >= 400) {
        r.outcome = HttpOutcome::ProtocolError;
        r.error = "HTTP/1.1 " + std::to_string(status) + (reason.empty() ? "" : " " + reason);
    } else {
        r.outcome = HttpOutcome::Success;
    }
    return r;
}

HttpResult HttpResult::ConnectionFailed(std::string error) {
    HttpResult r;
    r.outcome = HttpOutcome::ConnectionError;
    r.error = std::move(error);
    return r;
}

bool HttpCall::done() const {
    return !state_ || state_->done;
}

// A call without a state, or one not yet done, yields the shared placeholder, so the returned
// reference is valid in those cases as well.
const HttpResult& HttpCall::result() const {
    static const HttpResult kNoRequest = HttpResult::ConnectionFailed("no request was sent");
    return state_ && state_->done ? state_->result : kNoRequest;
}

void HttpCall::await_suspend(Routine::Handle h) {
    // The condition holds its own reference to the state, since the HttpCall may be a temporary.
    // The state is not null here: await_ready is already true for an empty call, so no suspension
    // follows.
    WaitUntil{[s = state_] { return s->done; }}.await_suspend(h);
}

HttpCall Http::Send(HttpRequest request, std::function<void(const HttpResult&)> onDone) {
    auto& client = Client();
    if (client.deliverSystem == 0) {
        client.deliverSystem = Engine::AddSystem(Phase::Deliver, Deliver);
        // The components that asked are gone after a shutdown: so are their replies.
        Engine::AddShutdownHook(DropPending);
    }
    auto call = std::make_shared<HttpCall::State>();
    call->onDone = std::move(onDone);
    ++client.pending;
    uint64_t generation = 0;
    {
        std::lock_guard lock(TheInbox().mutex);
        generation = TheInbox().generation;
        // Counted before the transport starts, because a transport may answer from inside Start
        // and the completion function takes this count down again.
        ++TheInbox().unanswered;
    }
    auto done = [call, generation](HttpResult result) {
        auto& inbox = TheInbox();
        std::lock_guard lock(inbox.mutex);
        // For a request sent in generation 1, a Reset raises the number to 2 and its late reply
        // stops here. It must not reach the decrement, as the count was already zeroed and would
        // wrap around.
        if (generation != inbox.generation) return;
        --inbox.unanswered;
        inbox.entries.push_back({call, generation, std::move(result)});
    };
    if (!IsAbsolute(request.url)) {
        // A refused address takes the same way as a real reply, so the callback runs on delivery
        // and not inside Send.
        done(HttpResult::ConnectionFailed("not an absolute http(s) address: " + request.url));
        return HttpCall(call);
    }
    Transport().Start(std::move(request), std::move(done));
    return HttpCall(call);
}

void Http::SetTransport(std::shared_ptr<HttpTransport> transport) {
    Client().transport = std::move(transport);
}

HttpTransport& Http::Transport() {
    auto& client = Client();
    if (!client.transport) client.transport = CurlTransport::Shared();
    return *client.transport;
}

size_t Http::Pending() {
    return Client().pending;
}

size_t Http::Unanswered() {
    std::lock_guard lock(TheInbox().mutex);
    return TheInbox().unanswered;
}

// The reply may arrive without any frame running, so the wait watches the inbox as well as the
// call itself. Deliver runs even after a time-out. A call forgotten by Reset never becomes done,
// so it waits the full time and returns false.
bool Http::Await(const HttpCall& call, double seconds) {
    auto arrived = [&] {
        std::lock_guard lock(TheInbox().mutex);
        return std::any_of(TheInbox().entries.begin(), TheInbox().entries.end(),
                           [&](const Inbox::Entry& e) { return e.call.get() == call.state(); });
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!call.done() && !arrived() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Deliver();
    return call.done();
}

void Http::Reset() {
    DropPending();
    // The curl transport itself lives on in CurlTransport::Shared, so its running transfers
    // continue; their replies are dropped by the generation check.
    Client().transport.reset();
}

}  // namespace engine
