/*
 * Checks how a Sequence lays tweens, intervals and callbacks on one timeline and plays it
 * forwards, in loops, backwards, or cut short by Kill and Complete. Two objects moved along x show
 * where the timeline stands, and a log or counter shows which callbacks ran and in what order.
 * Frame steps the engine clock, so the expected positions follow from the summed frame times.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/motion/tween.h"
#include "tests/engine/scene/test_support.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Tween;

struct SequenceTest : enginetest::EngineTest {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    std::vector<std::string> log;
    void SetUp() override {
        EngineTest::SetUp();
        a = GameObject::Create("a");
        b = GameObject::Create("b");
    }
    float Ax() const { return a->transform().localPosition().x; }
    float Bx() const { return b->transform().localPosition().x; }
};

// The timeline: a moves from 0 to 1, b joins at 0 but waits and moves from 0.25 to 0.75, the
// interval reaches 1.5, where cb fires, and b returns from 1.5 to 2.5. The callback inserted at
// 0.5 adds no length.
TEST_F(SequenceTest, AppendJoinIntervalsAndCallbacksKeepTheirTimes) {
    auto s = Tween::NewSequence();
    s.Append(
         Tween::LocalMoveX(a, 10, 1).SetEase(Ease::Linear).OnComplete([&] { log.push_back("a"); }))
        .Join(Tween::LocalMoveX(b, 10, 0.5f).SetEase(Ease::Linear).SetDelay(0.25f))
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("cb"); })
        .Append(Tween::LocalMoveX(b, 0, 1).SetEase(Ease::Linear))
        .InsertCallback(0.5f, [&] { log.push_back("half"); });
    s.OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

    Frame(0.5);  // b waits for its delay, then runs
    EXPECT_NEAR(Ax(), 5, 1e-4);
    EXPECT_NEAR(Bx(), 5, 1e-4);
    EXPECT_EQ(log, (std::vector<std::string>{"half"}));
    Frame(0.75);  // 1.25: a done, inside the interval
    EXPECT_FLOAT_EQ(Ax(), 10);
    EXPECT_FLOAT_EQ(Bx(), 10);
    EXPECT_EQ(log, (std::vector<std::string>{"half", "a"}));
    Frame(0.75);  // 2.0: the callback at 1.5 fired, b on its way back
    EXPECT_EQ(log.back(), "cb");
    EXPECT_NEAR(Bx(), 5, 1e-4);
    Frame(0.5);
    EXPECT_FLOAT_EQ(Bx(), 0);
    EXPECT_EQ(log.back(), "done");
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, RestartLoopsRewindAndFireCallbacksEachLoop) {
    int ticks = 0;
    auto s = Tween::NewSequence();
    s.Append(Tween::LocalMoveX(a, 10, 1).SetEase(Ease::Linear)).AppendCallback([&] { ++ticks; });
    s.SetLoops(3);
    // A quarter second into the second loop: a was rewound to 0 and has moved 2.5 again.
    Frame(1.25);
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(Ax(), 2.5f, 1e-4);
    Frames(2, 1);
    EXPECT_EQ(ticks, 3);
    EXPECT_FLOAT_EQ(Ax(), 10);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoPlaysBackwards) {
    auto s = Tween::NewSequence();
    s.Append(Tween::LocalMoveX(a, 10, 1).SetEase(Ease::Linear))
        .Append(Tween::LocalMoveX(b, 10, 1).SetEase(Ease::Linear));
    s.SetLoops(2, engine::LoopType::Yoyo);
    // The sequence lasts 2 s, so 2.5 s mirrors to 1.5 s: b is halfway and a still at its end. One
    // second later the mirrored time is 0.5 s.
    Frame(2.5);  // half a second back from the end
    EXPECT_NEAR(Bx(), 5, 1e-4);
    EXPECT_FLOAT_EQ(Ax(), 10);
    Frame(1);
    EXPECT_FLOAT_EQ(Bx(), 0);
    EXPECT_NEAR(Ax(), 5, 1e-4);
    Frame(1);
    EXPECT_FLOAT_EQ(Ax(), 0);
}

TEST_F(SequenceTest, KillingTheSequenceStopsItsTweensAndAGoneTargetIsSkipped) {
    int fired = 0;
    auto s = Tween::NewSequence();
    s.Append(Tween::LocalMoveX(a, 10, 1)).Append(Tween::LocalMoveX(b, 10, 1)).AppendCallback([&] {
        ++fired;
    });
    Frame(0.5);
    engine::DestroyImmediate(a);
    Frame(1);
    EXPECT_GT(Bx(), 0);  // went on without a
    s.Kill();
    float stopped = Bx();
    Frame(1);
    EXPECT_EQ(Bx(), stopped);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(SequenceTest, CompletingASequenceRunsWhatIsLeftOnce) {
    auto s = Tween::NewSequence();
    s.Append(Tween::LocalMoveX(a, 10, 1)).AppendCallback([&] { log.push_back("cb"); });
    s.OnComplete([&] { log.push_back("done"); });
    Frame(0.1);
    // Skips the remaining time but still runs the callbacks, those on the timeline before
    // OnComplete.
    s.Complete();
    EXPECT_FLOAT_EQ(Ax(), 10);
    EXPECT_EQ(log, (std::vector<std::string>{"cb", "done"}));
    Frame(1);
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace
