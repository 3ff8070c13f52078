// 2,000 running tweens of mixed kinds, stepped as the tween phase steps them once a
// frame; and the same with sequences and loops in the mix. Target: at most 50 us a
// frame, with no heap allocation in a frame where no tween starts or ends (the
// "allocs" counter: allocations per frame; a case whose frames allocate fails).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/motion/tween.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/allocation_count.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tween;

constexpr int kTweens = 2000;

void MakeTweens(GameObject* canvas, std::vector<float>& numbers) {
    numbers.assign(kTweens, 0);
    for (int i = 0; i < kTweens; ++i) {
        auto* o = GameObject::Create("tweened", canvas);
        o->transform().isRect = true;
        float d = 0.5f + (i % 7) * 0.25f;
        switch (i % 10) {
            case 0:
                Tween::LocalMove(o, {100, 50, 0}, d).SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                Tween::Scale(o, 1.08f, d).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
                break;
            case 2:
                Tween::Fade(o->AddComponent<engine::Image>(), 0, d).SetLoops(-1, LoopType::Yoyo);
                break;
            case 3:
                Tween::Fill(o->AddComponent<engine::Image>(), 1, d).SetLoops(-1);
                break;
            case 4:
                Tween::AnchorPos(o, {30, -20}, d)
                    .SetEase(Ease::OutBack)
                    .SetLoops(-1, LoopType::Yoyo);
                break;
            case 5:
                Tween::LocalRotate(o, {0, 0, 360}, d, engine::RotateMode::FastBeyond360)
                    .SetLoops(-1);
                break;
            case 6:
                Tween::PunchRotation(o, {0, 0, 7}, 2, 5, 0.4f).SetLoops(-1);
                break;
            case 7: {
                auto* label = o->AddComponent<engine::Text>();
                Tween::Type(label, "全国大赛通关 <color=#3CFF00>+10</color>", d)
                    .SetEase(Ease::Linear)
                    .SetLoops(-1);
                break;
            }
            case 8:
                Tween::AnchorJump(o, {50, 0}, 50, 1, d)
                    .SetEase(Ease::Linear)
                    .SetLoops(-1, LoopType::Yoyo);
                break;
            case 9: {
                float* slot = &numbers[i];
                Tween::Float(0, 100, d, [slot](float v) { *slot = v; })
                    .SetLoops(-1, LoopType::Yoyo)
                    .SetUpdate(true);
                break;
            }
        }
    }
}

// Sequences of two to four steps (moves, scales, fades, intervals, callbacks), some
// looping for ever, some yoyo, some restarting; 2,000 tweens in all.
void MakeSequences(GameObject* canvas, int& calls) {
    int made = 0;
    for (int i = 0; made < kTweens; ++i) {
        auto* o = GameObject::Create("sequenced", canvas);
        o->transform().isRect = true;
        float d = 0.3f + (i % 5) * 0.2f;
        engine::Sequence s = Tween::NewSequence();
        s.Append(Tween::AnchorPos(o, {20, 10}, d).SetEase(Ease::OutBack));
        s.Join(Tween::Scale(o, 1.1f, d));
        s.AppendInterval(0.1f);
        s.AppendCallback([&calls] { ++calls; });
        s.Append(Tween::LocalRotate(o, {0, 0, 30}, d).SetLoops(2, LoopType::Yoyo));
        made += 4;  // the sequence and its three tweens
        if (i % 3 == 0) {
            s.Append(Tween::Fade(o->AddComponent<engine::Image>(), 0.5f, d));
            ++made;
        }
        s.SetLoops(-1, i % 2 ? LoopType::Yoyo : LoopType::Restart);
    }
}

// Frames of 1/60 s after the start values are taken; `allocs` counts allocations
// per frame.
template <class Make>
void RunFrames(benchmark::State& state, Make make) {
    engine::Engine::Shutdown();
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    make(canvas);
    Tween::Update(1.f / 60, 1.f / 60);  // start values taken
    const long before = testsupport::allocations;
    for (auto _ : state) Tween::Update(1.f / 60, 1.f / 60);
    const long taken = testsupport::allocations - before;
    if (taken) state.SkipWithError("a frame without starts or ends took memory");
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(taken), benchmark::Counter::kAvgIterations);
    state.counters["tweens"] = Tween::ActiveCount();
    engine::Engine::Shutdown();
}

void BM_TweenFrame(benchmark::State& state) {
    std::vector<float> numbers;
    RunFrames(state, [&](GameObject* canvas) { MakeTweens(canvas, numbers); });
    benchmark::DoNotOptimize(numbers.data());
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond);

void BM_SequenceFrame(benchmark::State& state) {
    int calls = 0;
    RunFrames(state, [&](GameObject* canvas) { MakeSequences(canvas, calls); });
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_SequenceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
