/*
 * Checks single tweens: their values at known times, delays, loops, handles, callbacks, and what
 * happens when a tween is killed or its target destroyed. A test starts tweens through the static
 * functions of Tween, steps the clock with Frame or Frames, and reads the target back. Linear
 * easing is set in most value checks, so the expected number is a plain fraction of the way. Tests
 * that need a second target create it beside the fixture's obj.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/engine/scene/test_support.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tween;
using engine::Vec3;

struct TweenTest : enginetest::EngineTest {
    GameObject* obj = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        obj = GameObject::Create("target");
    }
    Vec3 Pos() const { return obj->transform().localPosition(); }
};

// OutQuad at half time is 1 - 0.5^2 = 0.75, hence 75 where the linear tween is at 50.
TEST_F(TweenTest, ValuesAtKnownTimesWithTheDefaultAndAChosenEase) {
    auto other = GameObject::Create("other");
    Tween::LocalMove(obj, {100, 0, 0}, 1);  // OutQuad by default
    Tween::LocalMove(other, {100, 0, 0}, 1).SetEase(Ease::Linear);
    Frame(0.5);
    EXPECT_NEAR(Pos().x, 75, 1e-3);
    EXPECT_NEAR(other->transform().localPosition().x, 50, 1e-3);
    Frame(0.5);
    EXPECT_FLOAT_EQ(Pos().x, 100);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
    // The delay uses up the first two frames of 0.25 s. The start value is read after that, so the
    // move made during the wait counts: 4 + (10 - 4) * 0.5 = 7.
    auto h = Tween::LocalMoveX(obj, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Frame(0.25);
    EXPECT_EQ(Pos().x, 0);
    obj->transform().SetLocalPosition({4, 7, 0});  // moved while the tween waits
    Frame(0.25);
    Frame(0.5);
    EXPECT_NEAR(Pos().x, 7, 1e-4);  // halfway from 4 to 10
    EXPECT_EQ(Pos().y, 7);          // an x tween leaves y alone
    EXPECT_TRUE(h.IsActive());
}

TEST_F(TweenTest, YoyoLoopsComeBackAndEndlessLoopsKeepGoing) {
    int steps = 0, done = 0;
    // Two loops of 1 s: forward until 1 s, back until 2 s. At 1.5 s one loop has ended, so steps
    // is 1 and y is again 5.
    Tween::LocalMoveY(obj, 10, 1)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++done; });
    auto spin = GameObject::Create("spin");
    auto endless = Tween::LocalMoveX(spin, 10, 1).SetEase(Ease::Linear).SetLoops(-1);
    Frame(0.5);
    EXPECT_NEAR(Pos().y, 5, 1e-4);
    Frame(1.0);
    EXPECT_NEAR(Pos().y, 5, 1e-4);  // on its way back
    EXPECT_EQ(steps, 1);
    EXPECT_NEAR(spin->transform().localPosition().x, 5, 1e-4);  // restarted at 1 s
    Frame(0.5);
    EXPECT_NEAR(Pos().y, 0, 1e-4);
    EXPECT_EQ(done, 1);
    Frames(100, 0.1);
    EXPECT_TRUE(endless.IsActive());
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, AnEndlessTweenPastTheIntRangeOfLoopsStaysOnItsPath) {
    // 2.5e9 loops of a millisecond: more loops than an int holds.
    Tween::LocalMoveX(obj, 10, 0.001f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Frame(2.5e6);
    EXPECT_GE(Pos().x, 0);
    EXPECT_LE(Pos().x, 10);
}

TEST_F(TweenTest, LoopsTurnOverAtTheirExactEnds) {
    // Durations and frames that binary fractions hold exactly: each frame lands on a
    // loop's end, where the next loop starts.
    auto back = GameObject::Create("back");
    Tween::LocalMoveX(obj, 8, 0.25f).SetEase(Ease::Linear).SetLoops(-1);
    Tween::LocalMoveX(back, 8, 0.25f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    // At the exact end of a loop the restarting tween already shows the next loop's start, 0. The
    // yoyo tween starts its next loop where the last one ended, so it alternates between 8 and 0.
    const float restart[] = {0, 0, 0, 0}, yoyo[] = {8, 0, 8, 0};
    for (int i = 0; i < 4; ++i) {
        Frame(0.25);
        EXPECT_EQ(Pos().x, restart[i]) << "frame " << i;
        EXPECT_EQ(back->transform().localPosition().x, yoyo[i]) << "frame " << i;
    }
    Frame(0.125);
    EXPECT_EQ(Pos().x, 4);
    EXPECT_EQ(back->transform().localPosition().x, 4);
}

TEST_F(TweenTest, ChangesThroughTheHandleReachARunningTween) {
    int updates = 0, steps = 0;
    // The tween's own clock stands still during the pause, so it reads 0.5 s after three frames of
    // 0.25 s.
    auto h = Tween::LocalMoveX(obj, 10, 1).SetEase(Ease::Linear);
    Frame(0.25);
    h.Pause();
    Frame(0.25);
    EXPECT_NEAR(Pos().x, 2.5f, 1e-4);
    h.Play().OnUpdate([&] { ++updates; }).OnStepComplete([&] { ++steps; });
    Frame(0.25);
    EXPECT_NEAR(Pos().x, 5, 1e-4);
    EXPECT_EQ(updates, 1);
    h.SetLoops(2, LoopType::Yoyo).SetEase(Ease::InQuad);  // now two seconds, coming back
    // The tween's time is now 1.25 s, which in the returning loop mirrors to 0.75 of the way;
    // InQuad squares that to 0.5625, so x is 5.625.
    Frame(0.75);
    EXPECT_NEAR(Pos().x, 10 * 0.75f * 0.75f, 1e-4);  // 0.25 s into the way back
    EXPECT_EQ(steps, 1);
    Frame(0.75);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Pos().x, 0);
    // The updates are the three frames since OnUpdate was set, at 0.5 s, 1.25 s and 2 s.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(steps, 2);
}

TEST_F(TweenTest, RealTimeTweenRunsAtTimeScaleZeroWhileAGameTimeOneStands) {
    auto game = GameObject::Create("game");
    Tween::LocalMoveX(obj, 10, 1).SetEase(Ease::Linear).SetUpdate(true);
    Tween::LocalMoveX(game, 10, 1).SetEase(Ease::Linear);
    engine::Time::SetTimeScale(0);
    Frame(0.5);
    EXPECT_NEAR(Pos().x, 5, 1e-4);
    EXPECT_EQ(game->transform().localPosition().x, 0);
    // A frame of 0.25 s now counts 0.5 s for the game-time tween, which reaches 5, and still 0.25
    // s for the real-time one, which goes from 5 to 7.5.
    engine::Time::SetTimeScale(2);
    Frame(0.25);
    EXPECT_NEAR(Pos().x, 7.5f, 1e-4);
    EXPECT_NEAR(game->transform().localPosition().x, 5, 1e-4);
}

TEST_F(TweenTest, KillInsideOnCompleteCompletesTheOthersOnceAndNothingFiresAgain) {
    std::vector<std::string> fired;
    // The callback kills by target while the tween phase is running, and the target includes the
    // tween whose callback this is. That one must not complete a second time, so short appears
    // once in the log.
    Tween::Scale(obj, 2, 0.5f).OnComplete([&] {
        fired.push_back("short");
        Tween::Kill(obj, true);  // the long one jumps to its end; this one is already done
    });
    auto longer = Tween::LocalMoveX(obj, 10, 5).OnComplete([&] { fired.push_back("long"); });
    Frame(0.5);
    EXPECT_EQ(fired, (std::vector<std::string>{"short", "long"}));
    EXPECT_FLOAT_EQ(Pos().x, 10);
    EXPECT_FALSE(longer.IsActive());
    // The handle outlives its tween; a completing kill through it must not fire long again.
    longer.Kill(true);
    Frames(10, 1);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueAndCallsNothing) {
    bool called = false;
    auto h = Tween::LocalMoveX(obj, 10, 1).SetEase(Ease::Linear).OnComplete([&] { called = true; });
    Frame(0.5);
    // Returns how many tweens were stopped.
    EXPECT_EQ(Tween::Kill(obj), 1);
    Frame(1);
    EXPECT_NEAR(Pos().x, 5, 1e-4);
    EXPECT_FALSE(called);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, DestroyedTargetStopsQuietly) {
    bool called = false;
    auto image = GameObject::Create("img")->AddComponent<engine::Image>();
    // The two tweens have different kinds of target, a component and an object, and both must end
    // without their callbacks when it is gone.
    Tween::Fade(image, 0, 1).OnComplete([&] { called = true; }).OnUpdate([] {});
    Tween::LocalMoveX(obj, 10, 1).OnComplete([&] { called = true; });
    Frame(0.25);
    engine::DestroyImmediate(image->gameObject());
    engine::DestroyImmediate(obj);
    Frames(10, 0.25);
    EXPECT_FALSE(called);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, RotationCountsFullTurnsOrTakesTheShortWay) {
    // Three full turns back, 270 degrees in each frame of 0.25 s. At half time that is -540, which
    // reads as 180.
    Tween::LocalRotate(obj, {0, 0, -1080}, 1, engine::RotateMode::FastBeyond360)
        .SetEase(Ease::Linear);
    auto other = GameObject::Create("other");
    other->transform().SetLocalEulerAngles({0, 0, 350});
    // From 350 to 10 the short way is 20 degrees forward through 0.
    Tween::LocalRotate(other, {0, 0, 10}, 1).SetEase(Ease::Linear);
    float angles[4];
    float prev = 0;
    int turns = 0;
    for (int i = 0; i < 4; ++i) {
        Frame(0.25);
        angles[i] = obj->transform().localEulerAngles().z;
        if (angles[i] > prev + 1e-3f) ++turns;  // the angle wraps at every full turn back
        prev = angles[i];
    }
    EXPECT_NEAR(angles[1], 180, 1e-2);  // -540
    EXPECT_NEAR(std::fmod(angles[3] + 360, 360.f), 0, 1e-2);
    EXPECT_GE(turns, 1);
    Frames(0);
    EXPECT_NEAR(std::fmod(other->transform().localEulerAngles().z, 360.f), 10, 1e-2);
}

TEST_F(TweenTest, ShortRotationPassesThroughZero) {
    obj->transform().SetLocalEulerAngles({0, 0, 350});
    Tween::LocalRotate(obj, {0, 0, 10}, 1).SetEase(Ease::Linear);
    Frame(0.5);
    float z = obj->transform().localEulerAngles().z;
    // Near zero the angle may read as just above 0 or just below 360; the smaller distance treats
    // both alike.
    EXPECT_NEAR(std::min(z, 360 - z), 0, 1e-2);
}

TEST_F(TweenTest, JumpArcsAndLands) {
    obj->transform().isRect = true;
    // One jump of height 50 in 1 s. The arc is 4 * 50 * t * (1 - t): 37.5 at a quarter of the time
    // and 50 at half, while x moves evenly.
    Tween::AnchorJump(obj, {100, 0}, 50, 1, 1).SetEase(Ease::Linear);
    Frame(0.25);
    EXPECT_NEAR(obj->transform().anchoredPosition().x, 25, 1e-3);
    EXPECT_NEAR(obj->transform().anchoredPosition().y, 37.5f, 1e-3);
    Frame(0.25);
    EXPECT_NEAR(obj->transform().anchoredPosition().y, 50, 1e-3);
    Frame(0.5);
    EXPECT_EQ(obj->transform().anchoredPosition(), (engine::Vec2{100, 0}));
}

TEST_F(TweenTest, PunchSwingsBothWaysAndEndsWhereItBegan) {
    obj->transform().SetLocalEulerAngles({0, 0, 0});
    auto h = Tween::PunchRotation(obj, {0, 0, 7}, 2, 5, 0.4f).SetLoops(2);
    float highest = -1e9f, lowest = 1e9f;
    for (int i = 0; i < 60; ++i) {
        Frame(1.0 / 30);
        float z = obj->transform().localEulerAngles().z;
        // Angles read back from 0 to 360, so a swing to the other side, say 358, is turned into -2
        // before the extremes are taken.
        if (z > 180) z -= 360;
        highest = std::max(highest, z);
        lowest = std::min(lowest, z);
    }
    EXPECT_NEAR(highest, 7, 0.3);
    EXPECT_LT(lowest, -1);
    // The swing back is limited to 0.4 of the punch: 7 * 0.4 = 2.8, with 0.1 of slack.
    EXPECT_GT(lowest, -7 * 0.4f - 0.1f);
    // The 60 frames covered the first loop of 2 s; this one covers the second.
    Frame(2);
    EXPECT_FALSE(h.IsActive());
    EXPECT_NEAR(obj->transform().localRotation().w, 1, 1e-5);
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthIsSeededAndReturns) {
    // Seeds the generator and resets the position, so two runs with one seed start alike. The 48
    // frames of 1/60 s add up to the whole 0.8 s, after which the object must be back at the
    // origin.
    auto run = [&](uint64_t seed) {
        engine::Random::Seed(seed);
        obj->transform().SetLocalPosition({0, 0, 0});
        Tween::ShakePosition(obj, 0.8f, 10, 10, 90, true);
        std::vector<float> xs;
        for (int i = 0; i < 48; ++i) {
            Frame(1.0 / 60);
            Vec3 p = Pos();
            EXPECT_LE(std::fabs(p.x), 10 + 1e-3);
            EXPECT_LE(std::fabs(p.y), 10 + 1e-3);
            xs.push_back(p.x);
        }
        EXPECT_NEAR(Pos().Length(), 0, 1e-4);
        return xs;
    };
    auto a = run(7), b = run(7);
    EXPECT_EQ(a, b);
}

TEST_F(TweenTest, FromJumpsToTheGivenValueAndReturns) {
    obj->transform().SetLocalScale({1, 1, 1});
    // From swaps the ends: the given 0 becomes the start and is applied at once, before a frame
    // has run, and the current scale 1 becomes the goal.
    Tween::Scale(obj, 0, 1).SetEase(Ease::OutBack).From();
    EXPECT_EQ(obj->transform().localScale().x, 0);
    Frame(0.6);
    EXPECT_GT(obj->transform().localScale().x, 1);  // the overshoot
    Frame(0.4);
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 1);
}

TEST_F(TweenTest, RelativeMovesByAnOffset) {
    obj->transform().SetLocalPosition({0, 20, 0});
    // The -7 is added to the start value: 20 - 7 = 13, and the yoyo loop returns to 20.
    Tween::LocalMoveY(obj, -7, 0.5f)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Yoyo);
    Frame(0.5);
    EXPECT_NEAR(Pos().y, 13, 1e-4);
    Frame(0.5);
    EXPECT_NEAR(Pos().y, 20, 1e-4);
}

TEST_F(TweenTest, TypingRevealsVisibleCharacters) {
    auto label = GameObject::Create("label")->AddComponent<engine::Text>();
    // The full text is set at once and the tween raises the number of characters shown. Tags do
    // not count, so there are four, and half the time shows two.
    Tween::Type(label, "ab<color=#3CFF00>cd</color>", 0.4f).SetEase(Ease::Linear);
    EXPECT_EQ(label->visibleCharacters(), 0);
    EXPECT_EQ(label->characterCount(), 4);
    Frame(0.2);
    EXPECT_EQ(label->visibleCharacters(), 2);
    Frame(0.2);
    EXPECT_EQ(label->visibleCharacters(), 4);
    EXPECT_EQ(label->text(), "ab<color=#3CFF00>cd</color>");
}

TEST_F(TweenTest, NumbersFillAndDelayedCalls) {
    // Starts outside the tweened range of 10 to 20, so a setter that is not called cannot pass for
    // a right value.
    float seen = -1;
    auto image = GameObject::Create("img")->AddComponent<engine::Image>();
    image->fillAmount = 0;
    Tween::Float(10, 20, 1, [&](float v) { seen = v; }).SetEase(Ease::Linear);
    Tween::Fill(image, 0.5f, 1).SetEase(Ease::Linear);
    int called = 0;
    Tween::DelayedCall(
        0.75f, [&] { ++called; }, true);
    Frame(0.5);
    EXPECT_NEAR(seen, 15, 1e-4);
    EXPECT_NEAR(image->fillAmount, 0.25f, 1e-5);
    EXPECT_EQ(called, 0);
    Frame(0.5);
    EXPECT_EQ(called, 1);
    EXPECT_FLOAT_EQ(seen, 20);
}

}  // namespace
