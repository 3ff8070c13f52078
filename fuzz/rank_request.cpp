// The rank service's handling of outside requests: any query and any body give a
// JSON reply with a code, and never a crash, whatever route they reach.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/database.h"
#include "services/rank_service.h"
#include "services/router.h"

namespace {

struct Service {
    std::unique_ptr<services::Database> db;
    services::Router router;
    Service() {
        auto opened = services::Database::Open(":memory:", {services::RankMigrations()});
        db = std::move(*opened);
        services::AddRankRoutes(
            router, *db, {.nowMs = [] { return int64_t{1'767'830'400'000}; }, .seedPlayers = 40});
    }
};

// Splits at the first '\n' (the rest stays in `rest`).
std::string_view Take(std::string_view& rest) {
    size_t cut = rest.find('\n');
    std::string_view head = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    return head;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Service service;
    if (size == 0) return 0;
    static const char* const kRoutes[][2] = {
        {"GET", "/game/rank/province/get"},   {"GET", "/game/rank/province/blocks/get"},
        {"GET", "/game/rank/player/get"},     {"GET", "/game/rank/province/reward"},
        {"POST", "/game/rank/player/report"}, {"POST", "/game/rank/player/province/change"}};
    const auto& route = kRoutes[data[0] % 6];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    services::ServiceRequest r;
    r.method = route[0];
    r.path = route[1];
    if (!(data[0] & 0x80)) r.headers = {{"openid", std::string(Take(rest))}, {"appid", "app"}};
    // Query pairs "key=value" until an empty line, then the body.
    for (std::string_view line = Take(rest); !line.empty(); line = Take(rest)) {
        size_t eq = line.find('=');
        r.params.emplace_back(std::string(line.substr(0, eq)),
                              eq == std::string_view::npos ? "" : std::string(line.substr(eq + 1)));
    }
    r.body = std::string(rest);
    services::ServiceReply reply = service.router.Handle(r);
    services::Json json = services::Json::parse(reply.body, nullptr, false);
    if (reply.status != 200 || !json.is_object() || !json["code"].is_number_integer())
        __builtin_trap();
    return 0;
}
