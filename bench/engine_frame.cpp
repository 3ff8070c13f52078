// One frame of a busy scene: 10,000 updating objects and 1,000 routines, half
// waiting a frame and half waiting game time.
#include <benchmark/benchmark.h>

#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/routine.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0;
    // Adds a fixed 1.44 degrees a call, whatever the frame's delta, so the work per object stays
    // constant.
    void Update() override { angle += 90.f * 0.016f; }
};

// The routine keeps a reference, so the counter must outlive it.
engine::Routine EveryFrame(int& counter) {
    for (;;) {
        ++counter;
        co_await engine::NextFrame{};
    }
}

engine::Routine EveryHalfSecond(int& counter) {
    for (;;) {
        ++counter;
        // At 1/60 s a frame this wait spans about 30 frames; all 500 start together, so they wake
        // in the same frame and the mean time spreads that burst.
        co_await engine::WaitSeconds{0.5f};
    }
}

void BM_EngineFrame(benchmark::State& state) {
    engine::Engine::Shutdown();
    int counter = 0;
    // The host spins too, making 10,001 updating objects.
    auto* host = engine::GameObject::Create("host")->AddComponent<Spinner>();
    for (int i = 0; i < 10000; ++i) engine::GameObject::Create("obj")->AddComponent<Spinner>();
    for (int i = 0; i < 500; ++i) {
        host->StartRoutine(EveryFrame(counter));
        host->StartRoutine(EveryHalfSecond(counter));
    }
    // One untimed frame keeps first-frame work out of the figure.
    engine::Engine::RunFrame(1.0 / 60);
    for (auto _ : state) engine::Engine::RunFrame(1.0 / 60);
    benchmark::DoNotOptimize(counter);
    engine::Engine::Shutdown();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
