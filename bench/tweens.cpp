// 2,000 running tweens of mixed kinds, stepped as the tween phase steps them once a
// frame. Target: at most 0.3 ms a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/motion/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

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

void BM_TweenFrame(benchmark::State& state) {
    engine::Engine::Shutdown();
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    std::vector<float> numbers;
    MakeTweens(canvas, numbers);
    Tween::Update(1.f / 60, 1.f / 60);  // start values taken
    for (auto _ : state) {
        Tween::Update(1.f / 60, 1.f / 60);
        benchmark::DoNotOptimize(numbers.data());
    }
    state.counters["tweens"] = Tween::ActiveCount();
    engine::Engine::Shutdown();
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
