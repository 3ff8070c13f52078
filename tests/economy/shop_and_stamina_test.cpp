#include <set>

#include "economy/money_manager.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "tests/menu/manager_test_support.h"

using namespace game;

namespace {

struct ShopAndStaminaTest : managertest::ManagerTest {
    TiliManager* tili = nullptr;
    MoneyManager* money = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        tili = TiliManager::Instance();
        money = MoneyManager::Instance();
        tili->baseTiliMax = 30;
        tili->tiliReviveTime = 300;
    }
};

std::set<int> Draws(const std::vector<float>& weights, int n = 400) {
    std::set<int> seen;
    for (int i = 0; i < n; ++i) seen.insert(ShopManager::Instance()->GetWeightIndex(weights));
    return seen;
}

}  // namespace

TEST_F(ShopAndStaminaTest, WeightedChoiceNeverPicksAZeroWeight) {
    EXPECT_EQ(Draws({0, 5, 5}), (std::set<int>{1, 2}));
    EXPECT_EQ(Draws({0, 0, 0, 0}), std::set<int>{0});
    EXPECT_EQ(Draws({4}), std::set<int>{0});
    EXPECT_EQ(Draws({1, 0, 3}), (std::set<int>{0, 2}));
    EXPECT_EQ(ShopManager::Instance()->GetWeightIndex({}), 0);
}

TEST_F(ShopAndStaminaTest, TheTwoCellBagPieceIsOneOrTwo) {
    std::set<int> seen;
    for (int i = 0; i < 100; ++i) seen.insert(ShopManager::Instance()->GetBagTwoIndex());
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(ShopAndStaminaTest, ANewShopHoldsTheSaveDefaults) {
    ShopManager* shop = ShopManager::Instance();
    EXPECT_EQ(shop->remainFreeGemCount, 3);
    EXPECT_EQ(shop->curFreeGemAdTime, -1);
    EXPECT_EQ(shop->drawLevel, 1);
    EXPECT_EQ(shop->normalDrawFreeTime, -1);
    EXPECT_EQ(shop->minFragExtraWeight, 3.f);
    EXPECT_TRUE(shop->dailySaleList->empty());
}

TEST_F(ShopAndStaminaTest, ShopCooldownsLoseTheTimeAwayAndCountOnRealTime) {
    ShopManager* shop = ShopManager::Instance();
    shop->curFreeGemAdTime = 120;
    shop->curFreeGoldAdTime = 30;
    shop->OfflineRevive(50);
    EXPECT_EQ(shop->curFreeGemAdTime, 70);
    EXPECT_EQ(shop->curFreeGoldAdTime, -1);
    EXPECT_EQ(shop->normalDrawFreeTime, -1);  // -1 stays -1
    engine::Time::SetTimeScale(0);
    Frames(61);
    EXPECT_EQ(shop->curFreeGemAdTime, 69);
}

TEST_F(ShopAndStaminaTest, CatchUpCountsWholePeriodsAfterTheRunningCountdown) {
    money->tiliCount = 10;
    tili->curReviveTime = 120;
    tili->OfflineRevive(1000);
    EXPECT_EQ(money->tiliCount, 13);  // 1 + 880 div 300
    EXPECT_EQ(tili->curReviveTime, 20);
    tili->OfflineRevive(10);
    EXPECT_EQ(money->tiliCount, 13);
    EXPECT_EQ(tili->curReviveTime, 10);
}

TEST_F(ShopAndStaminaTest, CatchUpNeverPassesTheCap) {
    money->tiliCount = 28;
    tili->curReviveTime = -1;
    tili->OfflineRevive(1000000);
    EXPECT_EQ(money->tiliCount, 30);
    EXPECT_EQ(tili->curReviveTime, -1);  // full: no countdown
    money->tiliCount = 40;
    tili->OfflineRevive(1000000);
    EXPECT_EQ(money->tiliCount, 40);
}

TEST_F(ShopAndStaminaTest, SpendingFromFullStartsOnePeriodAndRegenerationRunsOnRealTime) {
    tili->tiliReviveTime = 2;
    ASSERT_TRUE(money->UseMoney("体力", 1, "测试"));
    EXPECT_EQ(tili->curReviveTime, 2);
    Frames(61);
    ASSERT_TRUE(money->UseMoney("体力", 1, "测试"));
    EXPECT_EQ(tili->curReviveTime, 1);  // a running countdown goes on
    engine::Time::SetTimeScale(0);
    Frames(62);
    EXPECT_EQ(money->tiliCount, 29);
    EXPECT_EQ(tili->curReviveTime, 2);  // the next period
    Frames(121);
    EXPECT_EQ(money->tiliCount, 30);
    EXPECT_EQ(tili->curReviveTime, -1);
}

TEST_F(ShopAndStaminaTest, ANewStaminaRecordHoldsTheSaveDefaults) {
    TiliManager* fresh = TiliManager::Instance();
    EXPECT_EQ(fresh->gemRemainCount, 3);
    EXPECT_EQ(fresh->adRemainCount, 5);
}
