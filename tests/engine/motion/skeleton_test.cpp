/*
 * Checks when SkeletonAnimation reports that an animation has completed, and what plays next. The
 * fixture gives attack 0.5 s and idle 2 s and records the name from each Complete event, so the
 * tests can compare names and counts after stepping the clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/motion/skeleton_animation.h"
#include "tests/engine/scene/test_support.h"

namespace {

using engine::SkeletonAnimation;
using engine::TrackEntry;

struct SkeletonTest : enginetest::EngineTest {
    SkeletonAnimation* skel = nullptr;
    std::vector<std::string> completed;
    void SetUp() override {
        EngineTest::SetUp();
        skel = engine::GameObject::Create("monster")->AddComponent<SkeletonAnimation>();
        skel->animations["attack"] = 0.5f;
        skel->animations["idle"] = 2;
        skel->state().Complete.AddListener(
            [this](const TrackEntry& e) { completed.push_back(e.animation); });
    }
};

TEST_F(SkeletonTest, CompletionCarriesTheNameOncePerPlayOrLoop) {
    skel->state().SetAnimation(0, "attack", false);
    Frames(40, 1.0 / 60);  // 0.67 s
    EXPECT_EQ(completed, (std::vector<std::string>{"attack"}));
    skel->state().SetAnimation(0, "idle", true);
    // Loops end at 2 s and 4 s; with the earlier attack that makes three entries.
    Frames(5, 1);
    EXPECT_EQ(completed.size(), 3u);  // two loops of 2 s in 5 s
    EXPECT_EQ(completed.back(), "idle");
}

TEST_F(SkeletonTest, BothTimeScalesMultiplyAndUnknownNamesTakeTheDefault) {
    // The scales multiply to 2 * 0.5 = 1, so walk runs at normal speed: unfinished at 0.9 s,
    // finished by 1.1 s.
    skel->timeScale = 2;
    skel->state().timeScale = 0.5f;
    skel->state().SetAnimation(0, "walk", false);  // not listed: 1 s
    Frame(0.9);
    EXPECT_TRUE(completed.empty());
    Frame(0.2);
    EXPECT_EQ(completed, (std::vector<std::string>{"walk"}));
    // A zero in one factor makes the product zero, so attack does not complete even after 10 s.
    skel->timeScale = 0;  // frozen
    skel->state().SetAnimation(0, "attack", false);
    Frames(10, 1);
    EXPECT_EQ(completed.size(), 1u);
}

TEST_F(SkeletonTest, AListenerMaySetTheNextAnimation) {
    // Calls SetAnimation from inside the event, so the entry that just completed is replaced while
    // listeners are being called.
    skel->state().Complete.AddListener([this](const TrackEntry& e) {
        if (e.animation == "attack") skel->state().SetAnimation(0, "idle", true);
    });
    skel->state().SetAnimation(0, "attack", false);
    Frame(0.6);
    ASSERT_NE(skel->state().GetCurrent(0), nullptr);
    EXPECT_EQ(skel->state().GetCurrent(0)->animation, "idle");
    EXPECT_TRUE(skel->state().GetCurrent(0)->loop);
}

TEST_F(SkeletonTest, QueuedAnimationFollowsTheCurrentOne) {
    skel->state().SetAnimation(0, "attack", false);
    skel->state().AddAnimation(0, "idle", true);
    Frame(0.6);
    EXPECT_EQ(skel->state().GetCurrent(0)->animation, "idle");
}

}  // namespace
