/*
 * Checks that a tip toast rises from the template's position, ends by itself and leaves an entry
 * in the shared Shown list, even while game time stands still. The fixture places the template
 * first and then fetches the singleton that the tests call. Each test makes toasts with
 * GenerateTip, steps time with RunFor and watches them through Ref handles, which read false once
 * a toast is gone.
 */
#include "core/tip_pop.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "tests/core/core_services_fixture.h"

using engine::GameObject;
using game::TipPop;

namespace {

struct TipPopTest : coretest::CoreServicesTest {
    TipPop* tips = nullptr;
    GameObject* templ = nullptr;
    void SetUp() override {
        CoreServicesTest::SetUp();
        templ = UseTipTemplate();
        templ->transform().sizeDelta = {800, 100};
        templ->transform().SetAnchoredPosition({0, 300});
        tips = TipPop::Instance();
    }
    static engine::Text* Label(GameObject* toast) {
        return toast->GetComponentInChildren<engine::Text>();
    }
};

}  // namespace

TEST_F(TipPopTest, RisesFiftyUnitsOnRealTimeAndEndsAtTimeScaleZero) {
    engine::Time::SetTimeScale(0);
    engine::Ref<GameObject> toast = tips->GenerateTip("体力不足", 1);
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->parent(), canvas);
    EXPECT_TRUE(toast->activeSelf());
    EXPECT_EQ(Label(toast.get())->text(), "体力不足");
    EXPECT_FLOAT_EQ(toast->transform().anchoredPosition().y, 300);

    RunFor(0.5);
    float y = toast->transform().anchoredPosition().y;
    EXPECT_GT(y, 325);  // out-sine: past half way at half time
    EXPECT_LT(y, 350);
    // The two runs add up to 1.05 s, just past the toast's life of 1 s.
    RunFor(0.55);
    EXPECT_FALSE(toast);
    EXPECT_FALSE(templ->activeSelf());
    // Only the toast moved; the template keeps the height of 300 that toasts start from.
    EXPECT_FLOAT_EQ(templ->transform().anchoredPosition().y, 300);

    ASSERT_EQ(TipPop::Shown().size(), 1u);
    const game::ShownTip& shown = TipPop::Shown()[0];
    EXPECT_EQ(shown.text, "体力不足");
    EXPECT_NEAR(shown.endedAt - shown.shownAt, 1, 0.02);
}

TEST_F(TipPopTest, ToastsOfOneFrameOverlapAndRiseTogether) {
    engine::Ref<GameObject> a = tips->GenerateTip("钻石不足", 1.5f);
    engine::Ref<GameObject> b = tips->GenerateTip("碎片不足", 1.5f);
    RunFor(0.7);
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->transform().anchoredPosition().y, b->transform().anchoredPosition().y);
    EXPECT_EQ(Label(b.get())->text(), "碎片不足");
    // By now 1.7 s have passed, more than the 1.5 s that both toasts live.
    RunFor(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(TipPop::Shown().size(), 2u);
}

TEST_F(TipPopTest, WithoutATemplateNothingShows) {
    tips->tip = nullptr;
    EXPECT_EQ(tips->GenerateTip("x", 1), nullptr);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "no tip template"));
    EXPECT_TRUE(TipPop::Shown().empty());
}
