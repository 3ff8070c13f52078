// The reward pop-up's timing and close presses, the counters of the top bar, the
// icon flights and the floating count texts, over the shipped prefabs.
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "tests/economy/economy_scene.h"

using economytest::EconomySceneTest;
using engine::GameObject;
using game::RewardDic;

namespace {

// Adds readings of the reward grid to the scene, so that tests can follow its cells frame by
// frame.
struct RewardFeedbackTest : EconomySceneTest {
    GameObject* Grid() const { return engine::Find("Canvas/Pop/rewardPop/content/grid"); }
    float CellScale(size_t i) const { return Grid()->child(i)->transform().localScale().x; }
    // Counts the cells that have begun to grow, not those at full size: any scale above 0 is
    // enough.
    int Grown() const {
        int n = 0;
        for (size_t i = 0; i < Grid()->childCount(); ++i) n += CellScale(i) > 0 ? 1 : 0;
        return n;
    }
    // Frames of 1/60 s up to game time t.
    static void RunTo(double t) {
        while (engine::Time::time() + 1e-6 < t) Frames(1);
    }
};

}  // namespace

TEST_F(RewardFeedbackTest, CountersShowWholeNumbersAndTheStaminaCap) {
    money->GetMoney("金币", 1234.4f, false, "测试");
    money->GetMoney("钻石", 2.5f, false, "测试");
    money->GetMoney("免广告券", 3, false, "测试");
    // The fraction is cut, so 2 of the full 30 are spent.
    ASSERT_TRUE(money->UseMoney("体力", 2.9f, "测试"));
    EXPECT_EQ(TextOf("Top/gold/count"), "1234");
    EXPECT_EQ(TextOf("Top/gem/count"), "3");  // halves away from zero
    EXPECT_EQ(TextOf("Top/adTicket/count"), "3");
    EXPECT_EQ(TextOf("Top/tili/count"), "28/30");
    // The rounding affects the label alone: it reads 3, yet a spend of 3 is checked against the
    // real 2.5.
    EXPECT_FALSE(money->UseMoney("钻石", 3, "测试"));  // 2.5 held
    EXPECT_EQ(TextOf("Top/gem/count"), "3");
}

TEST_F(RewardFeedbackTest, AnEmptyDictionaryShowsNothingAndNeverCloses) {
    int closed = 0;
    // The callback never runs for an empty dictionary, so a caller must not wait for it to go on.
    money->OpenCommonRewardPop({}, [&] { ++closed; });
    Frames(120);
    EXPECT_FALSE(Active("Pop/rewardPop"));
    EXPECT_EQ(closed, 0);
}

TEST_F(RewardFeedbackTest, CellsGrowOneByOneAndTheFirstPressOnlyHurriesThem) {
    int closed = 0;
    // There is one cell per entry, in this order. The fragment mark belongs to fragments of a
    // named piece or role, not to random ones.
    money->OpenCommonRewardPop(
        {{"金币", 100}, {"体力", 5}, {"匕首[碎片]", 2}, {"刺客[角色碎片]", 1}, {"普通随机碎片", 3}},
        [&] { ++closed; });
    ASSERT_TRUE(Active("Pop/rewardPop"));
    ASSERT_EQ(Grid()->childCount(), 5u);
    std::vector<bool> frag;
    for (size_t i = 0; i < 5; ++i) {
        // All cells exist from the start at scale 0; growing is what reveals them.
        EXPECT_EQ(CellScale(i), 0.f);
        frag.push_back(Grid()->child(i)->Find("frag")->activeSelf());
    }
    EXPECT_EQ(frag, (std::vector<bool>{false, false, true, true, false}));
    EXPECT_EQ(Grid()->child(1)->Find("count")->GetComponent<engine::Text>()->text(), "x5");
    EXPECT_EQ(Grid()->child(1)->Find("target")->GetComponent<engine::Image>()->sprite, "icon_tili");
    EXPECT_EQ(Grid()->child(0)->Find("bg")->GetComponent<engine::Image>()->sprite, "bg_gold");

    // RunTo takes absolute game time. The marks work as delays because the pop-up was opened
    // before the test ran any frame.
    RunTo(0.12);  // the first cell grows 0.1 s after the opening, the next 0.1 s later
    EXPECT_EQ(Grown(), 1);
    RunTo(0.22);
    EXPECT_EQ(Grown(), 2);

    Press("Pop/rewardPop/content/closeBtn");  // hurries the rest; the pop-up stays
    EXPECT_TRUE(Active("Pop/rewardPop"));
    // The press came at about 0.22 s, in the wait that ends near 0.3 s, so at 0.27 s the third
    // cell is still at 0.
    RunTo(0.27);  // the wait under way still runs out
    EXPECT_EQ(Grown(), 2);
    int frames = 0;
    // The wait may end a frame earlier or later through rounding, so the test looks for the moment
    // itself. The limit of 20 frames keeps a failure from looping forever. From there on the cells
    // follow at one per frame.
    while (Grown() < 3 && frames < 20) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(Grown(), 3);
    Frames(1);
    EXPECT_EQ(Grown(), 4);
    Frames(1);
    EXPECT_EQ(Grown(), 5);
    // Half a second lets the last cell reach full scale and shows that the pop-up does not close
    // by itself when the growing is done.
    Frames(30);
    EXPECT_TRUE(Active("Pop/rewardPop"));
    EXPECT_EQ(closed, 0);
    EXPECT_FLOAT_EQ(CellScale(4), 1.f);

    Press("Pop/rewardPop/content/closeBtn");
    EXPECT_FALSE(Active("Pop/rewardPop"));
    EXPECT_EQ(closed, 1);
}

TEST_F(RewardFeedbackTest, ReopeningReplacesTheCellsAndTheCloseServesTheLatest) {
    int first = 0, second = 0;
    money->OpenCommonRewardPop({{"金币", 1}, {"钻石", 2}}, [&] { ++first; });
    Frames(60);
    // The first pop-up was never closed, so its callback is dropped, not called late.
    money->OpenCommonRewardPop({{"体力", 3}}, [&] { ++second; });
    Frames(60);
    ASSERT_EQ(Grid()->childCount(), 1u);
    EXPECT_EQ(Grid()->child(0)->Find("count")->GetComponent<engine::Text>()->text(), "x3");
    Press("Pop/rewardPop/content/closeBtn");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(RewardFeedbackTest, FlightsTakeAtMostTenIconsAndLandOnTheirCounter) {
    GameObject* counter = engine::Find("Canvas/Top/gold/count");
    size_t before = counter->parent()->childCount();
    // Of the 25 icons asked for, 10 are made. They are appended to the counter's parent, so the
    // child at index before is the first of them.
    money->FlyAnima(counter, money->flyGold.get(), 25, nullptr);
    EXPECT_EQ(counter->parent()->childCount(), before + 10);
    GameObject* icon = counter->parent()->child(before);
    EXPECT_TRUE(icon->activeSelf());
    // Two frames more than the longest flight.
    Frames(2 * 60 + 2);  // every flight lasts 1 to 2 s, then the icon goes
    EXPECT_EQ(counter->parent()->childCount(), before);

    // Silver without a start point starts at random points of the screen, like gold.
    money->silverText = engine::Find("Canvas/Top/gem/count")->GetComponent<engine::Text>();
    money->FlyMoney("银币", nullptr);
    // The count taken under the gold node serves here and for the tickets below, which holds as
    // long as the three nodes have equally many children.
    EXPECT_EQ(engine::Find("Canvas/Top/gem")->childCount(), before + 7);
    money->FlyMoney("不是货币", nullptr);
    money->GetMoney("免广告券", 3, true, "测试");  // tickets never fly
    EXPECT_EQ(engine::Find("Canvas/Top/adTicket")->childCount(), before);
}

TEST_F(RewardFeedbackTest, TheInterestTextJumpsFiftyToTheRightAndGoesLater) {
    GameObject* at = Node("Top/anchorForText");
    at->transform().SetLocalPosition({100, 200, 0});
    size_t before = canvas->childCount();
    // The third argument picks the kind: 1 shows the interest icon, 2 the gold icon at half scale.
    money->ShowCountText(at, 12, 1, "+");
    ASSERT_EQ(canvas->childCount(), before + 1);
    GameObject* text = canvas->child(before);
    EXPECT_EQ(text->GetComponent<engine::Text>()->text(), "+12");
    EXPECT_TRUE(text->Find("利息")->activeSelf());
    EXPECT_FALSE(text->Find("金币")->activeSelf());
    engine::Vec3 start = text->transform().localPosition();
    // The Ref turns empty when the object is destroyed, so it can be tested when the raw pointer
    // no longer may be used.
    engine::Ref<GameObject> alive(text);
    Frames(61);
    EXPECT_NEAR(text->transform().localPosition().x, start.x + 50, 1e-3f);
    EXPECT_NEAR(text->transform().localPosition().y, start.y, 1e-3f);
    // 61 + 30 = 91 frames are about 1.52 s, before the end at 1.6 s. The 8 frames after that reach
    // 1.65 s, just past it.
    Frames(30);
    EXPECT_TRUE(alive);
    Frames(8);
    EXPECT_FALSE(alive);  // 0.6 s after landing

    money->ShowCountText(at, 5, 2, "+");
    // The new text is appended to the canvas, so it is the last child.
    GameObject* gold = canvas->child(canvas->childCount() - 1);
    EXPECT_TRUE(gold->Find("金币")->activeSelf());
    EXPECT_FLOAT_EQ(gold->transform().localScale().x, 0.5f);
    engine::Ref<GameObject> goldAlive(gold);
    Frames(62);
    EXPECT_FALSE(goldAlive);  // at once on landing
}
