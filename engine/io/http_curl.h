#pragma once
// The real transport: libcurl's multi interface on one worker thread, which only
// moves bytes. Redirects are followed; only http and https are spoken.
#include <memory>

#include "engine/io/http.h"

namespace engine {

// A reply body beyond this size is refused as a connection error, so a hostile
// peer cannot exhaust memory.
inline constexpr size_t kHttpMaxReply = size_t{64} << 20;

class CurlTransport final : public HttpTransport {
  public:
    CurlTransport();
    ~CurlTransport() override;  // requests still in flight are dropped
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void Start(HttpRequest request, std::function<void(HttpResult)> done) override;

    // The one the client uses unless told otherwise (joined at exit).
    static std::shared_ptr<CurlTransport> Shared();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
