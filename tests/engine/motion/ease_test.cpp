/*
 * Checks EvaluateEase against a table of known values, then runs through the whole Ease enum for
 * the rules that its members share: 0 at the start, 1 at the end, and a name that leads back to
 * the same member. Between the ends a value may leave the range 0 to 1, as the Back and Elastic
 * rows show.
 */
#include <gtest/gtest.h>

#include "engine/motion/ease.h"

namespace {

using engine::Ease;

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Values of Penner's equations at chosen points, one or more per family.
const EaseCase kCases[] = {
    {Ease::Linear, 0.25f, 0.25f},
    {Ease::InSine, 0.5f, 0.2928932f},
    {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InCirc, 0.5f, 0.1339746f},
    {Ease::OutCirc, 0.5f, 0.8660254f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

TEST(Ease, PennerValuesAtKnownTimes) {
    for (const auto& c : kCases)
        EXPECT_NEAR(engine::EvaluateEase(c.ease, c.t), c.expected, 2e-5f)
            << engine::EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    // The loop runs up to Ease::Count, so a member added before Count is tested without a change
    // here, and fails until its name can be looked up.
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_NEAR(engine::EvaluateEase(e, 0), 0, 1e-5f) << engine::EaseName(e);
        EXPECT_NEAR(engine::EvaluateEase(e, 1), 1, 1e-5f) << engine::EaseName(e);
        Ease back;
        ASSERT_TRUE(engine::EaseFromName(engine::EaseName(e), back));
        EXPECT_EQ(back, e);
    }
}

TEST(Ease, OvershootIsAdjustable) {
    // The third argument is the overshoot. With 0 the curve is 1 + (t - 1)^3, and at 0.5 that
    // gives 1 - 0.125 = 0.875.
    EXPECT_NEAR(engine::EvaluateEase(Ease::OutBack, 0.5f, 0), 0.875f, 1e-6f);  // plain cubic out
}

}  // namespace
