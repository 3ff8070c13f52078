/*
 * Checks the purse: spending, granting, turning reward dictionaries into what was really received,
 * and looking up prices and pictures. The tests set balances and tables directly on the manager
 * singleton, make the call, then compare both its result and the counters it changed. Gold and
 * gems are floats, while stamina, tickets and meat are integers, and many cases turn on that
 * difference. Fragment rewards also pass through the equip and role managers, which the fixture
 * fills with a few known pieces.
 */
#include "economy/money_manager.h"

#include <cmath>
#include <limits>

#include "economy/shop_manager.h"
#include "engine/ui/image.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"
#include "tests/menu/manager_test_support.h"

using game::MoneyManager;
using game::RewardDic;

namespace {

struct MoneyManagerTest : managertest::ManagerTest {
    MoneyManager* money = nullptr;
    game::EquipManager* equip = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        money = MoneyManager::Instance();
        equip = game::EquipManager::Instance();
        equip->nameList = {"匕首", "长剑", "弓"};
        // Two pieces share rate 1 and the bow alone has rate 2, so the rate decides which pieces a
        // random fragment can become.
        equip->rateList = {1, 1, 2};
        equip->enableShowList = {true, true, true};
        equip->spriteListLv1 = {"bishou_1", "changjian_1", "gong_1"};
        // The lookups are built from the lists above, so the lists must be filled first.
        ASSERT_TRUE(equip->BuildLookups());
        equip->Init();
        // This comes after Init, so the unlocked set is exactly these two whatever Init put there.
        // The bow stays locked.
        equip->equipUnlockList.Reset({"匕首", "长剑"});
        auto* role = game::RoleManager::Instance();
        role->roleNameList = {"刺客"};
        role->roleRateList = {2};
        ASSERT_TRUE(role->BuildLookups());
    }
};

}  // namespace

TEST_F(MoneyManagerTest, SpendsAreAllOrNothing) {
    money->goldCount = 10;
    money->gemCount = 5;
    money->tiliCount = 3;
    money->adTicketCount = 2;
    money->roleMeatCount = 4;
    // The cases run in order on the same balances, so moving one changes the others. Ticket counts
    // are cut to whole units: 1.9 spends 1 of 2, and the next request for 2 is refused. An unknown
    // currency is refused even for a count of 0.
    struct Case {
        const char* type;
        float count;
        bool spent;
    } cases[] = {{"金币", 10.5f, false},   {"金币", 10, true},     {"钻石", 6, false},
                 {"钻石", 5, true},        {"体力", 2.9f, true},   {"体力", 2, false},
                 {"免广告券", 1.9f, true}, {"免广告券", 2, false}, {"肉块", 5, false},
                 {"肉块", 4, true},        {"银币", 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(money->UseMoney(c.type, c.count, "测试"), c.spent) << c.type << " " << c.count;
    EXPECT_EQ(money->goldCount, 0.f);
    EXPECT_EQ(money->gemCount, 0.f);
    EXPECT_EQ(money->tiliCount, 1);  // 2.9 spends 2
    EXPECT_EQ(money->adTicketCount, 1);
    EXPECT_EQ(money->roleMeatCount, 0);
}

// A NaN or a negative count on either side of a spend refuses it: neither passes for
// "enough", and a negative spend would be a grant.
TEST_F(MoneyManagerTest, ASpendOfNoNumberOrANegativeCountIsRefused) {
    struct Case {
        const char* what;
        float balance;
        const char* type;
        float count;
    } cases[] = {
        {"a NaN price", 100, "钻石", NAN},
        {"a NaN balance", NAN, "钻石", 10},
        {"a NaN gold balance", NAN, "金币", 0},
        {"a negative price", 100, "金币", -50},
        {"an infinite price", 100, "钻石", HUGE_VALF},
        {"negative stamina", 100, "体力", -5},
        {"negative tickets", 100, "免广告券", -1},
        {"negative meat", 100, "肉块", -1},
    };
    for (const Case& c : cases) {
        // Both float balances take the case's value, since its type names one or the other.
        money->goldCount = money->gemCount = c.balance;
        money->tiliCount = money->adTicketCount = money->roleMeatCount = 100;
        EXPECT_FALSE(money->UseMoney(c.type, c.count, "测试")) << c.what;
        // The three integer counters started at 100 each, so a sum of 300 shows that the refused
        // spend took nothing and granted nothing.
        EXPECT_EQ(money->tiliCount + money->adTicketCount + money->roleMeatCount, 300) << c.what;
    }
}

// Counts beyond a counter's range stop at its end instead of wrapping: a workbook
// count of 2147483647 given as a float, a balance at the top, a grant that is no number.
TEST_F(MoneyManagerTest, GrantsStopAtTheEndsOfTheCountersRange) {
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    money->tiliCount = 30;
    // As a float this literal rounds to 2147483648, one past the largest int32_t, so it does not
    // fit the counter even before the 30 already held is added.
    money->GetMoney("体力", 2147483647.f, false, "测试");
    EXPECT_EQ(money->tiliCount, kMax);
    money->GetMoney("体力", 5, false, "测试");
    EXPECT_EQ(money->tiliCount, kMax);
    money->adTicketCount = kMax - 1;
    money->GetMoney("免广告券", 1e30f, false, "测试");
    EXPECT_EQ(money->adTicketCount, kMax);
    money->roleMeatCount = 7;
    // A NaN grant leaves the balance as it was, for the integer counters and for the float ones
    // below.
    money->GetMoney("肉块", NAN, false, "测试");
    EXPECT_EQ(money->roleMeatCount, 7);
    money->gemCount = 1000;
    money->GetMoney("钻石", NAN, false, "测试");
    EXPECT_EQ(money->gemCount, 1000.f);
    // 3e38 + 3e38 would exceed the largest float, about 3.4e38, and become infinity. The balance
    // stops at the largest finite value instead.
    money->goldCount = 3e38f;
    money->GetMoney("金币", 3e38f, false, "测试");
    EXPECT_EQ(money->goldCount, std::numeric_limits<float>::max());
}

TEST_F(MoneyManagerTest, GrantsTakeWholeUnitsOfTheIntegerCurrencies) {
    money->GetMoney("金币", 1234.4f, true, "测试");
    money->GetMoney("钻石", 2.5f, false, "测试");
    // The fraction is cut, not rounded: 2.9 adds 2 to the 30 already held, and 1.9 meat adds 1.
    // Gold and gems keep theirs.
    money->GetMoney("体力", 2.9f, false, "测试");
    money->GetMoney("免广告券", 3, true, "测试");
    money->GetMoney("肉块", 1.9f, false, "测试");
    // An unknown name is ignored and changes no counter.
    money->GetMoney("不是货币", 99, false, "测试");
    EXPECT_FLOAT_EQ(money->goldCount, 1234.4f);
    EXPECT_FLOAT_EQ(money->gemCount, 2.5f);
    EXPECT_EQ(money->tiliCount, 32);
    EXPECT_EQ(money->adTicketCount, 3);
    EXPECT_EQ(money->roleMeatCount, 1);
}

TEST_F(MoneyManagerTest, RandomFragmentsComeBackAsThePiecesDrawn) {
    // Each draw may fall on either unlocked piece of rate 1, so the test fixes the sum and the
    // allowed names, not the split.
    RewardDic granted = money->GetRewardFromDic({{"普通随机碎片", 3}}, "测试");
    int total = 0;
    for (const auto& [key, n] : granted) {
        EXPECT_TRUE(key == "匕首[碎片]" || key == "长剑[碎片]") << key;
        total += n;
    }
    EXPECT_EQ(total, 3);
    // The returned dictionary must agree with what the equip manager really received.
    EXPECT_EQ(equip->GetEquipFragCount("匕首") + equip->GetEquipFragCount("长剑"), 3);
}

TEST_F(MoneyManagerTest, RandomFragmentsAreExpandedAndSummedWithPlainOnes) {
    // One shown, unlocked piece per quality, so every draw is known.
    equip->equipUnlockList.Reset({"匕首", "弓"});
    // In the third case the high-grade draw can only be the bow, so its 1 joins the 2 listed bow
    // fragments to make 3. A random entry with count 0 leaves no key behind.
    struct Case {
        RewardDic dic;
        RewardDic granted;
    } cases[] = {
        {{{"普通随机碎片", 2}}, {{"匕首[碎片]", 2}}},
        {{{"匕首[碎片]", 1}, {"普通随机碎片", 2}}, {{"匕首[碎片]", 3}}},
        {{{"高级随机碎片", 1}, {"金币", 5}, {"普通随机碎片", 1}, {"弓[碎片]", 2}},
         {{"弓[碎片]", 3}, {"金币", 5}, {"匕首[碎片]", 1}}},
        {{{"普通随机碎片", 0}}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(money->GetRewardFromDic(c.dic, "测试"), c.granted);
    // Counts add up over the cases: 2 + 3 + 1 + 0 = 6 for the dagger.
    EXPECT_EQ(equip->GetEquipFragCount("匕首"), 6);
    EXPECT_EQ(equip->GetEquipFragCount("弓"), 3);
    EXPECT_EQ(money->goldCount, 5.f);
}

TEST_F(MoneyManagerTest, FragmentsArePricedByTheFixedRowOfTheirRate) {
    // A fragment has no row of its own. Its suffix and the rate of its piece choose the row: the
    // dagger, rate 1, costs 10, the bow, rate 2, costs 30, and the role fragment has a separate
    // row at 50.
    money->rewardGoldValueDic = {{"金币", 1},
                                 {"普通固定碎片", 10},
                                 {"高级固定碎片", 30},
                                 {"高级固定角色碎片", 50},
                                 {"钻石", 100}};
    money->rewardDescribeDic = {{"金币", "金币描述"}};
    EXPECT_EQ(money->GetRewardGoldValue("匕首[碎片]"), 10.f);
    EXPECT_EQ(money->GetRewardGoldValue("弓[碎片]"), 30.f);
    EXPECT_EQ(money->GetRewardGoldValue("刺客[角色碎片]"), 50.f);
    EXPECT_EQ(money->GetRewardGoldValue("钻石"), 100.f);
    // An unknown reward takes gold's value, and below gold's description too.
    EXPECT_EQ(money->GetRewardGoldValue("没有这种奖励"), 1.f);
    EXPECT_EQ(money->GetRewardGemValue("钻石"), 0.f);  // an empty table prices nothing
    EXPECT_EQ(money->GetRewardDescribeValue("没有这种奖励"), "金币描述");
}

TEST_F(MoneyManagerTest, TicketPacksAndPlainTicketsShareOneEntry) {
    auto* shop = game::ShopManager::Instance();
    // A single pack size makes the draw certain: every pack holds 5.
    shop->adTicketPkgCountParam = {5};
    shop->adTicketPkgWeightParam = {1};
    // The pack's count of 9 does not multiply it: one pack of 5 joins the 2 plain tickets to make
    // 7. The unknown reward is left out of the result.
    RewardDic granted = money->GetRewardFromDic({{"免广告券", 2},
                                                 {"免广告券礼盒", 9},
                                                 {"刺客[角色碎片]", 4},
                                                 {"弓[碎片]", 1},
                                                 {"没有这种奖励", 1}},
                                                "测试");
    EXPECT_EQ(granted, (RewardDic{{"免广告券", 7}, {"刺客[角色碎片]", 4}, {"弓[碎片]", 1}}));
    EXPECT_EQ(money->adTicketCount, 7);
    EXPECT_EQ(game::RoleManager::Instance()->GetRoleFragCount("刺客"), 4);
}

TEST_F(MoneyManagerTest, TheRandomTicketPackOpensOnePackWhateverTheCount) {
    RewardDic granted = money->GetRewardFromDic({{"免广告随机礼包", 5}}, "测试");
    // The result names tickets, not the pack. The assertion also guards the at() call below.
    ASSERT_EQ(granted.size(), 1u);
    int tickets = granted.at("免广告券");
    EXPECT_TRUE(tickets == 10 || tickets == 8 || tickets == 6 || tickets == 4 || tickets == 2);
    EXPECT_EQ(money->adTicketCount, tickets);
}

TEST_F(MoneyManagerTest, RewardPicturesFallBackToFragmentPicturesAndThenToGold) {
    money->rewardSpritesDic = {{"金币", "gold_icon"}, {"钻石", "gem_icon"}};
    // The rate picks the background, counted from 1: rate 2 takes bg2, for pieces and roles alike.
    money->rewardBgSpriteArr = {"bg1", "bg2", "bg3"};
    money->rewardSpriteBgDic = {{"金币", "gold_bg"}};
    EXPECT_EQ(money->GetRewardSprite("钻石"), "gem_icon");
    // A fragment without an entry uses its piece's level 1 picture.
    EXPECT_EQ(money->GetRewardSprite("长剑[碎片]"), "changjian_1");
    EXPECT_EQ(money->GetRewardSprite("没有这种奖励"), "gold_icon");
    EXPECT_EQ(money->GetRewardSpriteBg("弓[碎片]"), "bg2");
    EXPECT_EQ(money->GetRewardSpriteBg("刺客[角色碎片]"), "bg2");
    EXPECT_EQ(money->GetRewardSpriteBg("钻石"), "gold_bg");
}

TEST_F(MoneyManagerTest, AdIconsShowATicketOnlyWhereOneMayReplaceTheAd) {
    engine::GameObject* btn = engine::GameObject::Create("adBtn");
    auto* icon = engine::GameObject::Create("adIcon", engine::GameObject::Create("bg", btn))
                     ->AddComponent<engine::Image>();
    money->adSprite = "ad";
    money->rewardSpritesDic = {{"金币", "gold_icon"}, {"免广告券", "ticket"}};
    // The ticket needs two things at once: the flag and at least one ticket held.
    money->RefreshAdIcon(btn, true);
    EXPECT_EQ(icon->sprite, "ad");  // no ticket held
    money->adTicketCount = 1;
    money->RefreshAdIcon(btn, true);
    EXPECT_EQ(icon->sprite, "ticket");
    // The ticket is still held here, so this shows that a refresh also restores the ad picture.
    money->RefreshAdIcon(btn, false);
    EXPECT_EQ(icon->sprite, "ad");
}
