/*
 * Start records a copy of each request, matched or not, then picks a handler and computes the
 * reply at once. The hold flag decides what follows: done either runs before Start returns, or is
 * queued with its finished reply until Release.
 */
#include "engine/io/http_fake.h"

namespace engine {

void FakeHttpTransport::On(std::string method, std::string url, HttpResult reply) {
    On(std::move(method), std::move(url), [reply](const HttpRequest&) { return reply; });
}

void FakeHttpTransport::On(std::string method, std::string url, Handler handler) {
    routes_.push_back({std::move(method), std::move(url), std::move(handler)});
}

void FakeHttpTransport::Otherwise(Handler handler) {
    otherwise_ = std::move(handler);
}

size_t FakeHttpTransport::Release() {
    // The queue is emptied first, so a callback that starts another held request adds to held_
    // without disturbing this loop; that reply waits for the next Release.
    auto held = std::move(held_);
    held_.clear();
    for (auto& deliver : held) deliver();
    return held.size();
}

void FakeHttpTransport::Start(HttpRequest request, std::function<void(HttpResult)> done) {
    requests_.push_back(request);
    const Handler* handler = &otherwise_;
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        bool prefix = !it->url.empty() && it->url.back() == '*';
        bool matches =
            prefix ? request.url.compare(0, it->url.size() - 1, it->url, 0, it->url.size() - 1) == 0
                   : request.url == it->url;
        if (it->method == request.method && matches) {
            handler = &it->handler;
            break;
        }
    }
    HttpResult reply = *handler ? (*handler)(request)
                                : HttpResult::ConnectionFailed("no scripted reply for " +
                                                               request.method + " " + request.url);
    if (hold_)
        held_.push_back([done = std::move(done), reply = std::move(reply)] { done(reply); });
    else
        done(std::move(reply));
}

}  // namespace engine
