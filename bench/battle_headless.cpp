// A whole seeded chapter-1 battle played by the driver's bot, from the chapter tab's
// enter button to the settlement, headless in 1/60 s frames as the driver steps them.
// The figure is game seconds (each frame's delta times the time scale) per second of
// wall time (and per second of processor time); the target is at least 1000 times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "app/driver/autoplay.h"
#include "app/game_app.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/engine.h"
#include "engine/ui/screen.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int64_t kMaxFrames = 60 * 60 * 60;  // an hour of frames: a stuck battle ends

// Boots the main scene past the tutorial, so that the enter button starts chapter 1.
bool Boot() {
    engine::Log::SetEcho(false);
    app::Shutdown();
    engine::Screen::SetSize(1080, 2333);
    app::PrepareHeadless();
    engine::Random::Seed(1);
    app::UsePlayerPastTutorial();
    if (!app::Boot("MainScene")) return false;
    for (int i = 0; i < 2; ++i) engine::Engine::RunFrame(kFrame);
    return true;
}

void BM_ChapterOneByTheBot(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Boot()) {
            state.SkipWithError("the main scene did not boot");
            return;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        const driver::BotBattle out = driver::PlayChapterBattle(kMaxFrames);
        cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!out.settled) {
            state.SkipWithError("the battle did not reach its settlement");
            return;
        }
        gameSeconds += out.gameSeconds;
        frames += out.frames;
    }
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    // On a busy machine the processor's figure is the one to read.
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
}
BENCHMARK(BM_ChapterOneByTheBot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
