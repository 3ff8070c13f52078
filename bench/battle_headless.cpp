// A whole seeded chapter-1 battle played by the driver's bot, from the chapter tab's
// enter button to the settlement, headless in 1/60 s frames as the driver steps them.
// The figure is game seconds (each frame's delta times the time scale) per second of
// wall time; the target is at least 1000 times.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/driver/autoplay.h"
#include "app/game_app.h"
#include "battle/battle_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/screen.h"
#include "engine/ui/widgets.h"
#include "menu/guide_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int64_t kMaxFrames = 60 * 60 * 60;  // an hour of frames: a stuck battle ends

struct Outcome {
    double gameSeconds = 0;
    int64_t frames = 0;
    bool settled = false;
};

void Frame(Outcome& out) {
    engine::Engine::RunFrame(kFrame);
    driver::Bot().AfterFrame();
    out.gameSeconds += engine::Time::deltaTime();
    ++out.frames;
}

// Boots the main scene past the tutorial, so that the enter button starts chapter 1.
bool Boot() {
    engine::Log::SetEcho(false);
    app::Shutdown();
    engine::Screen::SetSize(1080, 2333);
    app::PrepareHeadless();
    engine::Random::Seed(1);
    if (!app::Boot("MainScene")) return false;
    game::GuideManager::Instance()->guideStep = 7;
    for (int i = 0; i < 2; ++i) engine::Engine::RunFrame(kFrame);
    return true;
}

Outcome PlayChapterOne() {
    Outcome out;
    engine::GameObject* enter = engine::Find("Canvas/MainTab/ZhangjieTab/btnGrid/btn");
    if (!enter) return out;
    enter->GetComponent<engine::Button>()->onClick.Invoke();
    driver::Bot().Reset();
    driver::Bot().on = true;
    engine::GameObject* settle = nullptr;
    while (out.frames < kMaxFrames) {
        Frame(out);
        if (!settle) settle = engine::Find("Canvas/BattleUI/Pop/SettlePop");
        if (settle && settle->activeSelf()) {
            out.settled = true;
            break;
        }
    }
    driver::Bot().on = false;
    return out;
}

void BM_ChapterOneByTheBot(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Boot()) {
            state.SkipWithError("the main scene did not boot");
            return;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const Outcome out = PlayChapterOne();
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
}
BENCHMARK(BM_ChapterOneByTheBot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
