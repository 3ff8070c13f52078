// A cold start, headless in 1/60 s frames: from the launcher's first frame in the
// built-in mode (the packages and the module checked against their signed manifests,
// the scenes read from the asset package) through the loading scene's login and the
// cloud pull on the local services to the main menu ready for input. The loading
// scene's own waits are game time (its wait, its bar's top-up, its fade), run as frames
// here, so the figure is the work. The local services stand in for remote ones: they
// start (their database, their pictures) before the clock does, and their answers to
// the game's requests count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "engine/io/http.h"
#include "engine/io/settings.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/screen.h"
#include "platform/local_service_keys.h"

namespace {

constexpr int kMaxFrames = 60 * 60;

bool MenuShown() {
    engine::GameObject* tab = engine::Find("Canvas/MainTab");
    return tab && tab->activeInHierarchy();
}

void BM_LauncherToMainMenu(benchmark::State& state) {
    engine::Log::SetEcho(false);
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app::Shutdown();
        engine::Screen::SetSize(1080, 2333);
        app::PrepareHeadless();
        engine::Settings::Set(game::local_services::kLoginSetting, "stored");
        app::StartServices();
        state.ResumeTiming();
        if (!app::OpenFirstScene("")) {
            state.SkipWithError("the launcher did not boot");
            return;
        }
        frames = 0;
        while (!MenuShown() && frames < kMaxFrames) {
            engine::Engine::RunFrame(1.0 / 60);
            ++frames;
            // As the driver does: each reply on its way before the next frame.
            while (engine::Http::Unanswered() > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        if (!MenuShown()) {
            state.SkipWithError("the main menu never showed");
            return;
        }
    }
    state.counters["frames"] = frames;
    app::FinishHeadless();
}
BENCHMARK(BM_LauncherToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
