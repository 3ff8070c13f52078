// The local rank service at a busy week's size, over HTTP on 127.0.0.1 through one
// kept-alive client: 10,000 players each report one run (a third of them passing),
// then the first 100 places of the player ranking and the region ranking are read.
// Targets: the 10,000 reports in at most 2 s; each read at most 1 ms. The services
// close each connection after one request (a stop then never waits for an idle one),
// so the client's connection is made again for every request and the figures hold
// that cost; the reports handed to the routes directly give the store's own share.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <string>

#include "services/game_services.h"
#include "services/rank_service.h"

namespace {

constexpr int kPlayers = 10'000;
constexpr int64_t kWednesday = 1'767'830'400'000;  // 2026-01-08 00:00 UTC

struct Week {
    std::unique_ptr<services::GameServices> services;
    std::unique_ptr<httplib::Client> client;
};

std::unique_ptr<httplib::Client> ClientOf(const services::GameServices& s) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", s.port());
    client->set_keep_alive(true);
    client->set_read_timeout(10, 0);
    return client;
}

bool Report(httplib::Client& client, int player) {
    std::string user = "player-" + std::to_string(player);
    services::Json body{{"player_name", user},
                        {"player_extra", R"({"avatarUrl":"","headId":"默认","frameId":"默认",)"
                                         R"("openid":")" +
                                             user + R"("})"},
                        {"is_completed", player % 3 == 0},
                        {"province_id", player % 35},
                        {"starting_timestamp", kWednesday + player},
                        {"completion_timestamp", kWednesday + player + 60'000}};
    auto r = client.Post("/game/rank/player/report", {{"openid", user}, {"appid", "app"}},
                         body.dump(), "application/json");
    return r && r->status == 200 && r->body.starts_with(R"({"code":0)");
}

Week& FullWeek() {
    static Week week = [] {
        Week w;
        w.services = services::GameServices::Start({}).value();
        w.services->SetClock(0, kWednesday + 3'600'000);
        w.client = ClientOf(*w.services);
        for (int i = 0; i < kPlayers; ++i) Report(*w.client, i);
        return w;
    }();
    return week;
}

void BM_TenThousandReports(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = services::GameServices::Start({}).value();
        s->SetClock(0, kWednesday + 3'600'000);
        auto client = ClientOf(*s);
        state.ResumeTiming();
        int answered = 0;
        for (int i = 0; i < kPlayers; ++i) answered += Report(*client, i);
        if (answered != kPlayers) state.SkipWithError("a report was not answered with code 0");
    }
}
BENCHMARK(BM_TenThousandReports)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same reports handed to the service's routes directly: the store's share of the time.
void BM_TenThousandReportsWithoutHttp(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto db = services::Database::Open(":memory:", {services::RankMigrations()}).value();
        services::Router router;
        services::AddRankRoutes(router, *db, {.nowMs = [] { return kWednesday + 3'600'000; }});
        state.ResumeTiming();
        for (int i = 0; i < kPlayers; ++i) {
            std::string user = "player-" + std::to_string(i);
            services::ServiceRequest r;
            r.method = "POST";
            r.path = "/game/rank/player/report";
            r.headers = {{"openid", user}, {"appid", "app"}};
            r.body = services::Json{{"player_name", user},
                                    {"player_extra", "{}"},
                                    {"is_completed", i % 3 == 0},
                                    {"province_id", i % 35},
                                    {"starting_timestamp", kWednesday + i},
                                    {"completion_timestamp", kWednesday + i + 60'000}}
                         .dump();
            benchmark::DoNotOptimize(router.Handle(r).body.size());
        }
    }
}
BENCHMARK(BM_TenThousandReportsWithoutHttp)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlayerPageOf100(benchmark::State& state) {
    Week& w = FullWeek();
    for (auto _ : state) {
        auto r = w.client->Get("/game/rank/player/get?start_ranking=1&end_ranking=100",
                               {{"openid", "player-4242"}, {"appid", "app"}});
        if (!r || r->status != 200) state.SkipWithError("no page");
        benchmark::DoNotOptimize(r->body.size());
    }
}
BENCHMARK(BM_PlayerPageOf100)->Unit(benchmark::kMicrosecond);

void BM_RegionRanking(benchmark::State& state) {
    Week& w = FullWeek();
    for (auto _ : state) {
        auto r =
            w.client->Get("/game/rank/province/get", {{"openid", "player-4242"}, {"appid", "app"}});
        if (!r || r->status != 200) state.SkipWithError("no ranking");
        benchmark::DoNotOptimize(r->body.size());
    }
}
BENCHMARK(BM_RegionRanking)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
