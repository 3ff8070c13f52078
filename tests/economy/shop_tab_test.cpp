// The shop tab: the daily shop's entries, prices and roll, the gold shop, the draw
// boxes and their level, and the countdowns, on the shipped prefabs.
#include <gtest/gtest.h>

#include "core/ad_manager.h"
#include "economy/shop_manager.h"
#include "economy/shop_sale.h"
#include "menu/main_manager.h"
#include "progression/role_manager.h"
#include "tests/economy/economy_scene.h"

using namespace game;

namespace {

// Truncating twice matters: 0.5 x 3 is 1.5, cut to 1, and 0.8 x 1 is cut to 0, whereas one cut at
// the end would turn 1.2 into 1. An ad entry costs 0 whatever its unit price.
TEST(ShopSaleTable, PricesTruncateTheProductThenTheDiscount) {
    struct Case {
        const char* priceType;
        float unit;
        int32_t count;
        float discount;
        int32_t price;
    } cases[] = {
        {"钻石", 79.99f, 1, 1.f, 79},  // just below a whole number
        {"钻石", 0.5f, 3, 0.8f, 0},    // truncate(0.8 x truncate(1.5))
        {"金币", 10.f, 3, 0.8f, 24},         {"广告", 50.f, 2, 1.f, 0},
        {"金币", 3e9f, 10, 1.f, 2147483647},  // saturates rather than overflowing
    };
    for (const auto& c : cases)
        EXPECT_EQ(SalePrice(c.priceType, c.unit, c.count, c.discount), c.price)
            << c.unit << " x " << c.count << " x " << c.discount;
}

// The badge gives the price in tenths, so 0.75 reads 7.5 and a whole tenth drops its decimal.
// Titles lose the bracketed suffix that the stored name keeps.
TEST(ShopSaleTable, BadgesShowOnlyBelowFullPrice) {
    EXPECT_EQ(DiscountBadge(0.75f), "7.5折");
    EXPECT_EQ(DiscountBadge(0.8f), "8折");
    EXPECT_EQ(DiscountBadge(1.f), "");
    EXPECT_EQ(SaleTitle("匕首[碎片]"), "匕首");
    EXPECT_EQ(SaleTitle("剑士[角色碎片]"), "剑士");
}

// An entry is name, count, price type and discount joined by underscores, and a discount of 1 is
// written without decimals. This text is what the saved daily list holds, so a change of format
// makes old saves unreadable.
TEST(ShopSaleTable, EntriesReadBackAndDamagedOnesAreRefused) {
    EXPECT_EQ(FormatSaleEntry({"P[碎片]", 5, "钻石", 0.8f}), "P[碎片]_5_钻石_0.8");
    EXPECT_EQ(FormatSaleEntry({"金币", 100, "广告", 1.f}), "金币_100_广告_1");
    auto back = ParseSaleEntry("P[碎片]_5_钻石_0.75");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "P[碎片]");
    EXPECT_EQ(back->count, 5);
    EXPECT_EQ(back->priceType, "钻石");
    EXPECT_FLOAT_EQ(back->discount, 0.75f);
    // Refused are a wrong number of fields, an empty name, a count that is zero, not a number or
    // too large, an unknown price type, and a discount of zero or nan.
    for (const char* bad : {"装备_匕首_3", "钻石_10", "", "P_0_钻石_1", "P_2_银币_1", "P_2_钻石_0",
                            "P_2_钻石_nan", "P_x_钻石_1", "_2_钻石_1", "P_99999999999_钻石_1"})
        EXPECT_FALSE(ParseSaleEntry(bad)) << bad;
}

// In a reward row the places after the first are qualities 1 to 3, and the guarantee is the
// highest one with a count above zero, or 0 if there is none. Gains compare two rows place by
// place: 3 - 1 gives +2 of quality 1, quality 2 is equal and left out, and 1 - 0 gives +1 of
// quality 3. The first place differs too, 100 against 50, but is not listed.
TEST(ShopDrawTable, LabelsGainsAndPoolShare) {
    EXPECT_EQ(DrawGuaranteeIndex({500, 3, 1, 0}), 2);
    EXPECT_EQ(DrawGuaranteeIndex({500, 0, 0, 0}), 0);
    auto gains = DrawGains({100, 3, 2, 1}, {50, 1, 2, 0});
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_EQ(gains[0].quality, 1);
    EXPECT_EQ(gains[0].count, 2);
    EXPECT_EQ(gains[1].quality, 3);
    EXPECT_EQ(DrawPoolRateText(3), "每个装备碎片的概率：33.33%");
    EXPECT_EQ(DrawPoolRateText(0), "每个装备碎片的概率：0.00%");  // never a division by zero
    // Gold counts as one item however large the amount, fragments count singly: 1 + 2 + 1 = 4.
    EXPECT_EQ(DrawAnimaItemCount({{"金币", 500}, {"A[碎片]", 2}, {"B[碎片]", 1}}), 4);
}

// Replaces the shop's tables with small ones so that the expected prices and levels can be worked
// out by hand. SetUp fills the data and leaves shop->Init() to the separate Init helper, so a test
// can still change tables or saved state before the shop reads them.
struct ShopSceneTest : economytest::EconomySceneTest {
    ShopManager* shop = nullptr;
    void SetUp() override {
        EconomySceneTest::SetUp();
        // The main menu's start-up would load the whole game over these managers.
        MainManager::Instance()->SetEnabled(false);
        shop = ShopManager::Instance();
        shop->freeGemMaxAdCount = 3;
        shop->freeGemMaxAdCd = 300;
        shop->freeGemRewardCount = 20;
        shop->drawLevelExpList = {100, 100, 100};
        shop->drawPriceList = {300, 500};
        shop->boxNameList = {"普通宝箱", "高级宝箱"};
        // Indexed by box, then by level, then gold followed by the counts of qualities 1 to 3.
        // There is one row for each of the three levels in drawLevelExpList; the two lists must
        // keep the same length.
        shop->drawRewardList = {{{100, 0, 0, 0}, {200, 0, 0, 0}, {300, 0, 0, 0}},
                                {{500, 0, 0, 0}, {600, 0, 0, 0}, {700, 0, 0, 0}}};
        shop->goldShopCountList = {1000, 800, 2000};
        shop->goldShopDiscountList = {1, 1, 0.5f};
        shop->maxDailyRefreshCount = 2;
        // One gold is worth 0.1 gems. The daily and gold shop prices below follow from it: 100
        // gold costs 10 gems before any discount.
        money->rewardGemValueDic = {{"金币", 0.1f}};
        RoleManager* roles = RoleManager::Instance();
        roles->roleNameList = {"剑士", "法师"};
        roles->roleRateList = {1, 3};
        AdManager::Instance()->noAd = true;  // every ad is granted at once
        Node("MainTab/ShopTab")->SetActive(true);
    }
    // Hands the shop its template nodes, then starts it. The lists are emptied first so that they
    // hold exactly five and four nodes whatever was in them before.
    void Init() {
        const std::string t = "Canvas/MainTab/ShopTab/templates/";
        shop->equipFragCell = engine::Find(t + "equipFragCell");
        shop->drawAnimaTrans.clear();
        for (int i = 0; i < 5; ++i)
            shop->drawAnimaTrans.emplace_back(engine::Find(t + "anima" + std::to_string(i)));
        shop->drawLvAnimaTrans.clear();
        for (int i = 0; i < 4; ++i)
            shop->drawLvAnimaTrans.emplace_back(engine::Find(t + "lvAnima" + std::to_string(i)));
        shop->boxSprite = {"box_normal", "box_gaoji"};
        shop->Init();
    }
    static std::string Daily(const std::string& path) {
        return "MainTab/ShopTab/scroll/view/content/dailyShop/" + path;
    }
    static std::string Draw(const std::string& path) {
        return "MainTab/ShopTab/scroll/view/content/drawEquip/bg/" + path;
    }
    static std::string Gold(const std::string& path) {
        return "MainTab/ShopTab/scroll/view/content/goldShop/" + path;
    }
    // One slot of a single item type, so that every draw is fixed.
    static dailySaleData Slot(const char* type, int32_t count, const char* priceType,
                              float discount) {
        // The order is types and their weights, then counts, price types and discounts, each
        // followed by its weights. Those last six are nested, with one inner list per type. With
        // one choice everywhere the draw can give no index but 0.
        return {{type}, {1}, {{count}}, {{1}}, {{priceType}}, {{1}}, {{discount}}, {{1}}};
    }
};

// The argument true stands for the day's own roll, which puts the two fixed offers in front; false
// rolls all slots from the tables.
TEST_F(ShopSceneTest, TheDayRollPutsTheFixedOffersFirstAndShowsSevenOfNine) {
    shop->dailySaleDataList.assign(9, Slot("金币", 100, "钻石", 0.8f));
    Init();
    shop->RefreshDailySale(true);
    ASSERT_EQ(shop->dailySaleList->size(), 9u);
    EXPECT_EQ((*shop->dailySaleList)[0], "法师[角色碎片]_2_广告_1");
    EXPECT_EQ((*shop->dailySaleList)[1], "免广告券礼盒_1_广告_1");
    EXPECT_EQ((*shop->dailySaleList)[8], "金币_100_钻石_0.8");
    EXPECT_EQ(shop->dailySaleBuyState->size(), 9u);
    shop->UpdateDailyShop();
    // Cell 1 belongs to the free gems, so entry k is shown in cell k + 2. The seven cells 2 to 8
    // take entries 0 to 6, and the last two entries have no cell. Entry 2, the first from the
    // tables, is therefore the one read from cell 4.
    for (int cell = 2; cell <= 8; ++cell)
        EXPECT_TRUE(Active(Daily("grid/" + std::to_string(cell))));
    EXPECT_EQ(TextOf(Daily("grid/3/price")), "免费");
    EXPECT_EQ(TextOf(Daily("grid/4/price")), "8");  // truncate(0.8 x truncate(0.1 x 100))
    EXPECT_EQ(TextOf(Daily("grid/4/discount/title")), "8折");
    // An ad refresh rolls the first two slots from the tables too.
    shop->RefreshDailySale(false);
    EXPECT_EQ((*shop->dailySaleList)[0], "金币_100_钻石_0.8");
    EXPECT_EQ((*shop->dailySaleList)[1], "金币_100_钻石_0.8");
}

// Replays the roll by hand from the same seed. The comparison holds only if the shop makes the
// same draws in the same order, so adding, dropping or swapping a draw in RefreshDailySale breaks
// it even when the odds stay the same.
TEST_F(ShopSceneTest, ASlotDrawsTypeCountPriceTypeThenDiscount) {
    dailySaleData slot{{"金币", "钻石"},
                       {1, 1},
                       {{1, 2, 3}, {4, 5}},
                       {{1, 1, 1}, {1, 1}},
                       {{"金币", "钻石"}, {"广告", "钻石"}},
                       {{1, 1}, {1, 1}},
                       {{1, 0.5f}, {0.8f, 0.75f}},
                       {{1, 1}, {1, 1}}};
    shop->dailySaleDataList.assign(3, slot);
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        engine::Random::Seed(seed);
        shop->RefreshDailySale(false);
        engine::Random::Seed(seed);
        // The three slots share one random stream, so the seed is not set again between them.
        for (size_t k = 0; k < 3; ++k) {
            SaleEntry expected;
            // The type drawn first selects which inner list the later draws use: type 0 has three
            // counts to choose from, type 1 has two.
            const size_t j = static_cast<size_t>(shop->GetWeightIndex(slot.saleWeight));
            expected.name = slot.saleType[j];
            expected.count =
                slot.saleCountList[j][shop->GetWeightIndex(slot.saleCountWeightList[j])];
            expected.priceType =
                slot.salePriceTypeList[j][shop->GetWeightIndex(slot.salePriceTypeWeightList[j])];
            expected.discount =
                slot.saleDiscountList[j][shop->GetWeightIndex(slot.saleDiscountWeightList[j])];
            EXPECT_EQ((*shop->dailySaleList)[k], FormatSaleEntry(expected)) << seed;
        }
    }
}

// Four entries meet three flags. The second entry has three fields and is dropped along with the
// second flag, so the third entry keeps its own false and does not inherit a neighbour's.
TEST_F(ShopSceneTest, SavedEntriesThatCannotBeReadAreDroppedWithTheirFlags) {
    *shop->dailySaleList = {"P[碎片]_5_钻石_0.8", "装备_匕首_3", "钻石_10_广告_1", "金币_1_金币_1"};
    *shop->dailySaleBuyState = {true, false, false};
    // Both values are out of range on purpose. Reading the saved state limits the level to 1
    // through 3, the number of levels in the tables, and lifts negative experience to 0.
    shop->drawLevel = 99;
    shop->drawExp = -5;
    Init();
    EXPECT_EQ(*shop->dailySaleList,
              (std::vector<std::string>{"P[碎片]_5_钻石_0.8", "钻石_10_广告_1", "金币_1_金币_1"}));
    // The missing flag reads as bought.
    EXPECT_EQ(*shop->dailySaleBuyState, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "装备_匕首_3"));
    EXPECT_EQ(shop->drawLevel, 3);
    EXPECT_EQ(shop->drawExp, 0);
    shop->drawLevel = -4;
    shop->ReadSavedState();
    EXPECT_EQ(shop->drawLevel, 1);
}

// At level 1 with 300 added, the need of 100 is paid once and 200 stays, although that would cover
// the next level as well. The result says whether the level rose, and at the top level drawExp
// stays put while drawExtraExp takes the gain.
TEST_F(ShopSceneTest, DrawExperienceRaisesAtMostOneLevelACall) {
    struct Case {
        int32_t level, exp, add;
        int32_t wantLevel, wantExp, wantExtra;
        bool up;
    } cases[] = {
        {1, 0, 100, 2, 0, 0, true},    // exactly the need
        {1, 0, 300, 2, 200, 0, true},  // two levels' worth: one level, the rest kept
        {2, 50, 40, 2, 90, 0, false},
        {3, 0, 300, 3, 0, 300, false},  // the top: into the extra experience
    };
    for (const auto& c : cases) {
        shop->drawLevel = c.level;
        shop->drawExp = c.exp;
        shop->drawExtraExp = 0;
        EXPECT_EQ(shop->GetDrawExp(c.add), c.up) << c.level << "+" << c.add;
        EXPECT_EQ(shop->drawLevel, c.wantLevel);
        EXPECT_EQ(shop->drawExp, c.wantExp);
        EXPECT_EQ(shop->drawExtraExp, c.wantExtra);
    }
}

// The arrows page through the levels without changing the shop's own, and each arrow hides at its
// end of the range.
TEST_F(ShopSceneTest, LevelGainsListWhatALevelAddsAndLevelOneShowsZero) {
    shop->drawRewardList = {{{100, 1, 0, 0}, {200, 3, 1, 0}, {300, 3, 1, 2}},
                            {{500, 0, 1, 0}, {600, 0, 1, 0}, {700, 0, 2, 0}}};
    Init();
    shop->drawLevel = 1;
    shop->OpenDrawLevelPop();
    EXPECT_EQ(TextOf("Pop/drawLevelPop/content/change/level"), "LV.1");
    EXPECT_EQ(TextOf("Pop/drawLevelPop/content/normal/grid/add1/count"), "+ 0");
    EXPECT_EQ(TextOf("Pop/drawLevelPop/content/gaoji/grid/add1/count"), "+ 0");
    EXPECT_FALSE(Active("Pop/drawLevelPop/content/change/left"));
    Press("Pop/drawLevelPop/content/change/right/btn");
    Press("Pop/drawLevelPop/content/change/right/btn");
    EXPECT_EQ(TextOf("Pop/drawLevelPop/content/change/level"), "LV.3");
    EXPECT_FALSE(Active("Pop/drawLevelPop/content/change/right"));
    // Level 3 over level 1: normal +2 of quality 1, +1 of 2, +2 of 3; advanced +1 of 2.
    EXPECT_EQ(TextOf("Pop/drawLevelPop/content/normal/grid/add1/count"), "+ 2");
    // Gains are measured from level 1, not from the level before: going from level 2 to 3 adds
    // nothing of quality 1, yet add1 shows + 2.
    EXPECT_EQ(TextOf("Pop/drawLevelPop/content/normal/grid/add3/count"), "+ 2");
    // The labels fill in order of the gains, not by quality. The advanced box gains quality 2
    // alone, so that lands in add1 and add2 stays hidden.
    EXPECT_EQ(TextOf("Pop/drawLevelPop/content/gaoji/grid/add1/count"), "+ 1");
    EXPECT_FALSE(Active("Pop/drawLevelPop/content/gaoji/grid/add2"));
}

// The cell passes through three states: the free claim, the ad button with the claims left, and
// the cooldown, which hides the button. Each claim pays 20, and the ad claim also lowers the
// allowance from 3 to 2.
TEST_F(ShopSceneTest, FreeGemsThenAnAdClaimWithItsCooldownOnRealTime) {
    Init();
    Press(Daily("grid/1/freeBtn"));
    EXPECT_FLOAT_EQ(money->gemCount, 20);
    EXPECT_FALSE(Active(Daily("grid/1/freeBtn")));
    EXPECT_EQ(TextOf(Daily("grid/1/adBtn/price")), "免费(3)");
    Press(Daily("grid/1/adBtn"));
    EXPECT_FLOAT_EQ(money->gemCount, 40);
    EXPECT_EQ(shop->remainFreeGemCount, 2);
    EXPECT_TRUE(Active(Daily("grid/1/adTime")));
    EXPECT_FALSE(Active(Daily("grid/1/adBtn")));
    engine::Time::SetTimeScale(0);
    Frames(2);
    EXPECT_EQ(TextOf(Daily("grid/1/adTime")), "05:00");
    // 18030 frames are 300.5 s, enough for the whole cooldown with half a second to spare, and all
    // of it passes at time scale 0.
    Frames(300 * 60 + 30);
    EXPECT_EQ(shop->curFreeGemAdTime, -1);
    EXPECT_TRUE(Active(Daily("grid/1/adBtn")));
    // With no cooldown running but the allowance used up, the button still answers, with a tip
    // instead of an ad.
    shop->remainFreeGemCount = 0;
    shop->UpdateDailyShop();
    Press(Daily("grid/1/adBtn"));
    EXPECT_EQ(TipsShown().back(), "广告次数不足");
}

// Entry 0 sits in cell 2 and costs 0.1 x 100 = 10 gems. With 5 the purchase is refused and the
// pop-up stays open for another try; with 15 it goes through and leaves 5. Afterwards the cell
// still reacts to a press, but just with the sold-out tip.
TEST_F(ShopSceneTest, AGemPurchaseNeedsTheGemsThenSellsOut) {
    shop->dailySaleDataList = {Slot("金币", 100, "钻石", 1.f)};
    Init();
    shop->RefreshDailySale(false);
    shop->UpdateDailyShop();
    money->gemCount = 5;
    Press(Daily("grid/2/btn"));
    EXPECT_EQ(TextOf("Pop/buyPop/content/btn/price"), "10");
    Press("Pop/buyPop/content/btn");
    EXPECT_EQ(TipsShown().back(), "货币不足");
    EXPECT_TRUE(Active("Pop/buyPop"));
    money->gemCount = 15;
    Press("Pop/buyPop/content/btn");
    EXPECT_FALSE(Active("Pop/buyPop"));
    EXPECT_FLOAT_EQ(money->gemCount, 5);
    EXPECT_FLOAT_EQ(money->goldCount, 100);
    EXPECT_TRUE((*shop->dailySaleBuyState)[0]);
    EXPECT_TRUE(Active(Daily("grid/2/finishGo")));
    Press(Daily("grid/2/btn"));
    EXPECT_EQ(TipsShown().back(), "已售空");
}

// Prices are 0.1 x 800 = 80 and 0.1 x 2000 x 0.5 = 100. Holding exactly 100 gems is enough, so the
// check must accept an equal amount.
TEST_F(ShopSceneTest, GoldCellsChargeTheDiscountedGemValue) {
    Init();
    EXPECT_EQ(TextOf(Gold("grid/2/price")), "80");
    EXPECT_EQ(TextOf(Gold("grid/3/price")), "100");
    money->gemCount = 100;
    Press(Gold("grid/3/btn"));
    Press("Pop/buyPop/content/btn");
    EXPECT_FLOAT_EQ(money->gemCount, 0);
    EXPECT_FLOAT_EQ(money->goldCount, 2000);
    // The first cell gives 1000 gold free, then offers the same again for an ad, which starts its
    // cooldown.
    Press(Gold("grid/1/freeBtn"));
    EXPECT_FLOAT_EQ(money->goldCount, 3000);
    Press(Gold("grid/1/adBtn"));
    EXPECT_EQ(shop->curFreeGoldAdTime, 300);
    EXPECT_TRUE(Active(Gold("grid/1/adTime")));
}

// While the box is free its pop-up offers the free button in place of the gem one. The rewards and
// the experience are booked at the press, before the animation runs, so gold and level are checked
// ahead of the opening button.
TEST_F(ShopSceneTest, AFreeNormalOpenThroughTheInfoPopUp) {
    Init();
    Press(Draw("normal/infoBtn"));
    EXPECT_TRUE(Active("Pop/drawInfoPop/content/grid/freeBtn"));
    EXPECT_FALSE(Active("Pop/drawInfoPop/content/grid/gemBtn"));
    Press("Pop/drawInfoPop/content/grid/freeBtn");
    EXPECT_FALSE(Active("Pop/drawInfoPop"));
    EXPECT_EQ(TextOf(Draw("normal/freeTime")), "免费倒计时：01:00:00");
    EXPECT_FLOAT_EQ(money->goldCount, 100);
    EXPECT_EQ(shop->drawLevel, 2);  // 300 experience on a need of 100
    EXPECT_EQ(shop->drawExp, 200);
    EXPECT_TRUE(Active("Pop/drawAnimaPop"));
    EXPECT_FALSE(Active("Pop/drawAnimaPop/content/openBtn"));
    engine::Time::SetTimeScale(1);
    Frames(45);  // 0.75 s: past 0.367 s and the further 0.3 s
    EXPECT_TRUE(Active("Pop/drawAnimaPop/content/openBtn"));
    Press("Pop/drawAnimaPop/content/openBtn");
    // 45 and 60 frames make 1.75 s since the free open, so one whole second has come off the hour.
    Frames(60);
    EXPECT_FALSE(Active("Pop/drawAnimaPop"));
    EXPECT_TRUE(Active("Pop/rewardPop"));
    EXPECT_TRUE(Active(Draw("normal/freeTime")));
    EXPECT_FALSE(Active(Draw("normal/freeBtn")));
    EXPECT_EQ(TextOf(Draw("normal/freeTime")), "免费倒计时：00:59:59");  // 1.75 s later
}

// Two kinds of countdown run side by side. The daily refresh and the advanced box count to
// midnight, 30 s off on this clock, while the ad cooldown is a stored number that the time away
// lowers from 120 to 70, shown as 01:10.
TEST_F(ShopSceneTest, TheMidnightCountdownAndTheCatchUpOnTimeAway) {
    SetClock("2026-01-07T23:59:30Z");
    // With the free claim taken the cell is at its ad stage, where the cooldown label belongs.
    shop->hasClaimFreeGem = true;
    Init();
    shop->curFreeGemAdTime = 120;
    shop->OfflineRevive(50);
    engine::Time::SetTimeScale(0);
    Frames(1);
    EXPECT_EQ(TextOf(Daily("refreshBg/refreshTime")), "00:00:30");
    EXPECT_EQ(TextOf(Draw("gaoji/freeTime")), "免费倒计时：00:00:30");
    EXPECT_EQ(TextOf(Daily("grid/1/adTime")), "01:10");
    Frames(61);
    EXPECT_EQ(TextOf(Daily("grid/1/adTime")), "01:09");
}

}  // namespace
