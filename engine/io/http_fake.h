#pragma once
// A transport that tests script: replies by method and address, every request
// kept for inspection. Replies arrive, like real ones, at the next frame's
// delivery; while held they wait for Release().
//   auto fake = std::make_shared<engine::FakeHttpTransport>();
//   fake->On("GET", "http://svc/tool/ms", engine::HttpResult::FromStatus(200, "{\"res\":1}"));
//   engine::Http::SetTransport(fake);
#include <functional>
#include <string>
#include <vector>

#include "engine/io/http.h"

namespace engine {

class FakeHttpTransport final : public HttpTransport {
  public:
    using Handler = std::function<HttpResult(const HttpRequest&)>;

    // For requests with this method and this address; an address ending in "*"
    // matches every address that starts with the rest. Later routes win.
    void On(std::string method, std::string url, HttpResult reply);
    void On(std::string method, std::string url, Handler handler);
    // For requests that no route takes (by default a connection error).
    void Otherwise(Handler handler);

    void Hold(bool hold) { hold_ = hold; }
    // Delivers the held replies; returns how many.
    size_t Release();

    const std::vector<HttpRequest>& requests() const { return requests_; }
    void Start(HttpRequest request, std::function<void(HttpResult)> done) override;

  private:
    struct Route {
        std::string method, url;
        Handler handler;
    };
    std::vector<Route> routes_;
    Handler otherwise_;
    bool hold_ = false;
    std::vector<std::function<void()>> held_;
    std::vector<HttpRequest> requests_;
};

}  // namespace engine
