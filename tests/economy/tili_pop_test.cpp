// The stamina pop-up's two offers over the shipped prefab.
#include <memory>
#include <string>

#include "core/ad_manager.h"
#include "engine/ui/image.h"
#include "platform/editor_adapter.h"
#include "platform/sdk_manager.h"
#include "tests/economy/economy_scene.h"

using economytest::EconomySceneTest;

namespace {

// Sets the offers before the pop-up opens, since opening is what writes them into the labels: 10
// stamina for 20 gems, or 6 for an ad. Every test therefore starts with the pop-up on screen.
struct TiliPopTest : EconomySceneTest {
    void SetUp() override {
        EconomySceneTest::SetUp();
        tili->gemPrice = 20;
        tili->gemTiliCount = 10;
        tili->adTiliCount = 6;
        tili->OpenTiliPop();
    }
    static size_t RewardCells() {
        return engine::Find("Canvas/Pop/rewardPop/content/grid")->childCount();
    }
};

}  // namespace

TEST_F(TiliPopTest, OpeningShowsBothOffersWithTodaysAllowances) {
    EXPECT_TRUE(Active("Pop/tiliPop"));
    EXPECT_EQ(TextOf("Pop/tiliPop/content/gemBtn/count"), "X 10");
    EXPECT_EQ(TextOf("Pop/tiliPop/content/gemBtn/remain"), "今日剩余3次");
    EXPECT_EQ(TextOf("Pop/tiliPop/content/gemBtn/price"), "20");
    EXPECT_EQ(TextOf("Pop/tiliPop/content/adBtn/count"), "X 6");
    EXPECT_EQ(TextOf("Pop/tiliPop/content/adBtn/remain"), "今日剩余5次");
    // The icon and the tickets are set after the first opening, so the pop-up has to be opened
    // again before the icon is checked.
    money->adSprite = "icon_ad";
    money->adTicketCount = 2;  // the menus never let a ticket replace the ad
    tili->OpenTiliPop();
    EXPECT_EQ(engine::Find("Canvas/Pop/tiliPop/content/adBtn/adIcon")
                  ->GetComponent<engine::Image>()
                  ->sprite,
              "icon_ad");
    Press("Pop/tiliPop/content/closeBtn");
    EXPECT_FALSE(Active("Pop/tiliPop"));
}

// The first press lacks both an allowance and the gems and reports the allowance, which proves the
// order of the checks. The second has an allowance left and fails on the gems; it must not use
// that allowance up.
TEST_F(TiliPopTest, TheGemOfferChecksTheAllowanceFirstThenTheGems) {
    tili->gemRemainCount = 0;
    Press("Pop/tiliPop/content/gemBtn/btn");
    tili->gemRemainCount = 1;
    Press("Pop/tiliPop/content/gemBtn/btn");
    EXPECT_EQ(TipsShown(), (std::vector<std::string>{"剩余次数不足", "钻石不足"}));
    EXPECT_EQ(money->tiliCount, 30);
    EXPECT_EQ(tili->gemRemainCount, 1);
    EXPECT_FALSE(Active("Pop/rewardPop"));
}

// Spending one leaves 29, and 10 bought make 39 over a cap of 30, so the countdown just started is
// stopped. Gems go from 50 to 30 and the allowance from 3 to 2.
TEST_F(TiliPopTest, BuyingWithGemsKeepsTheSurplusAndFliesStaminaOnClose) {
    money->gemCount = 50;
    ASSERT_TRUE(money->UseMoney("体力", 1, "测试"));  // a countdown runs
    Press("Pop/tiliPop/content/gemBtn/btn");
    EXPECT_EQ(money->gemCount, 30.f);
    EXPECT_EQ(money->tiliCount, 39);
    EXPECT_EQ(tili->curReviveTime, -1);
    EXPECT_EQ(tili->gemRemainCount, 2);
    EXPECT_EQ(TextOf("Pop/tiliPop/content/gemBtn/remain"), "今日剩余2次");
    EXPECT_EQ(TextOf("Top/gem/count"), "30");
    EXPECT_EQ(TextOf("Top/tili/count"), "39/30");
    EXPECT_TRUE(Active("Pop/tiliPop"));  // the stamina pop-up stays open
    ASSERT_TRUE(Active("Pop/rewardPop"));
    ASSERT_EQ(RewardCells(), 1u);

    // Counted before the reward pop-up closes, because closing it adds the flying icons under this
    // node, ten for the ten stamina bought.
    size_t before = engine::Find("Canvas/Top/tili")->childCount();
    Frames(60);
    Press("Pop/rewardPop/content/closeBtn");
    EXPECT_FALSE(Active("Pop/rewardPop"));
    EXPECT_EQ(engine::Find("Canvas/Top/tili")->childCount(), before + 10);
}

TEST_F(TiliPopTest, TheAdOfferGrantsOnlyWhenTheAdRewards) {
    // A video that closes before its reward grants nothing and keeps the allowance.
    struct ClosesEarly : game::EditorAdapter {
        int shown = 0;
        // Reports back before it returns, so the manager has to cope with its callback running
        // inside the call that shows the video.
        void ShowRewardVideo(game::AdCallback closed, const std::string&) override {
            ++shown;
            closed(false);
        }
    };
    auto service = std::make_unique<ClosesEarly>();
    // The adapter takes ownership on the next line, so this plain pointer is kept to read the
    // counter. It is valid as long as that adapter stays installed.
    ClosesEarly* videos = service.get();
    game::SDKManager::Instance()->adapter = std::move(service);
    auto* ads = game::AdManager::Instance();
    Press("Pop/tiliPop/content/adBtn/btn");
    EXPECT_EQ(videos->shown, 1);
    EXPECT_FALSE(ads->videoOpen());
    EXPECT_EQ(money->tiliCount, 30);
    EXPECT_EQ(tili->adRemainCount, 5);
    EXPECT_FALSE(Active("Pop/rewardPop"));

    ads->noAd = true;  // every ad rewards at once
    Press("Pop/tiliPop/content/adBtn/btn");
    EXPECT_EQ(money->tiliCount, 36);
    EXPECT_EQ(tili->adRemainCount, 4);
    EXPECT_EQ(TextOf("Pop/tiliPop/content/adBtn/remain"), "今日剩余4次");
    EXPECT_TRUE(Active("Pop/rewardPop"));

    // Ads would still pay out at once here, so the unchanged 36 shows that the allowance is
    // checked before the ad. The single tip also shows that the early close was silent.
    tili->adRemainCount = 0;
    Press("Pop/tiliPop/content/adBtn/btn");
    EXPECT_EQ(money->tiliCount, 36);
    EXPECT_EQ(TipsShown(), std::vector<std::string>{"剩余次数不足"});
}
