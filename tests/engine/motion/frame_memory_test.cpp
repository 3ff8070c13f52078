// The tween phase takes no memory in a frame where no tween starts or ends, whatever
// the kinds, loops, sequences and callbacks in play.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/scene/test_support.h"
#include "tests/support/allocation_count.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tween;

struct FrameMemoryTest : enginetest::EngineTest {};

TEST_F(FrameMemoryTest, RunningTweensOfEveryKindTakeNoMemory) {
    auto* root = GameObject::Create("root");
    auto make = [&] {
        auto* o = GameObject::Create("o", root);
        o->transform().isRect = true;
        return o;
    };
    // Callbacks that capture more than a function keeps in place: copying one to
    // call it would take memory each frame.
    std::array<double, 4> big{};
    int calls = 0;
    auto count = [&calls, big] { calls += static_cast<int>(big[0]) + 1; };
    float number = 0;
    Tween::LocalMove(make(), {100, 50, 0}, 0.5f).SetLoops(-1, LoopType::Yoyo).OnUpdate(count);
    Tween::Scale(make(), 1.1f, 0.7f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    Tween::Fade(make()->AddComponent<engine::Image>(), 0, 0.3f).SetLoops(-1).OnStepComplete(count);
    Tween::AnchorPos(make(), {30, -20}, 0.4f).SetEase(Ease::OutBack).SetLoops(-1);
    Tween::LocalRotate(make(), {0, 0, 360}, 0.6f, engine::RotateMode::FastBeyond360).SetLoops(-1);
    Tween::PunchRotation(make(), {0, 0, 7}, 0.4f).SetLoops(-1);
    Tween::Type(make()->AddComponent<engine::Text>(), "全国大赛 <color=#3CFF00>+10</color>", 0.5f)
        .SetLoops(-1);
    Tween::AnchorJump(make(), {50, 0}, 50, 1, 0.5f).SetLoops(-1, LoopType::Yoyo);
    Tween::Float(0, 100, 0.5f, [&number, big](float v) { number = v + static_cast<float>(big[1]); })
        .SetLoops(-1)
        .SetUpdate(true);
    auto* seq = make();
    engine::Sequence s = Tween::NewSequence();
    s.Append(Tween::AnchorPos(seq, {20, 10}, 0.2f));
    s.Join(Tween::Scale(seq, 1.2f, 0.2f));
    s.AppendCallback(count);
    s.Append(Tween::LocalRotate(seq, {0, 0, 30}, 0.2f).SetLoops(2, LoopType::Yoyo));
    s.SetLoops(-1, LoopType::Yoyo);

    Tween::Update(1.f / 60, 1.f / 60);  // start values taken
    const long before = testsupport::allocations;
    for (int i = 0; i < 240; ++i) Tween::Update(1.f / 60, 1.f / 60);
    EXPECT_EQ(testsupport::allocations - before, 0);
    EXPECT_GT(calls, 240);  // the callbacks did run
    EXPECT_GT(number, 0);
}

}  // namespace
