#include "progression/role_manager.h"

#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "tests/menu/manager_test_support.h"

using game::RoleManager;

namespace {

// Three roles: a free starter, the default starting role and a locked one.
struct RoleManagerTest : managertest::ManagerTest {
    RoleManager* role = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        role = RoleManager::Instance();
        role->roleNameList = {"行脚客", "冰霜骑士", "刺客"};
        role->roleRateList = {1, 2, 3};
        role->unlockNeedFragList = {0, 0, 30};
        role->maxLevelList = {60, 60, 60};
        role->maxStarList = {5, 5, 5};
        role->maxLevelByStarList = {
            {10, 20, 30, 40, 50, 60}, {10, 20, 30, 40, 50, 60}, {10, 20, 30, 40, 50, 60}};
        role->levelSpList = {{"全体攻击", "全体攻击"}, {}, {}};
        role->levelSpParamList = {{{0.1f}, {0.2f}}, {}, {}};
        role->starSpList = {{"无主动"},
                            {"冰龙吐息", "物理暴击强化", "开局背包扩展", "物理暴击强化"},
                            {"刺杀", "全体攻击"}};
        role->starSpParamList = {{{0}}, {{3}, {0.1f}, {1}, {0.5f}}, {{2}, {0.05f}}};
        role->baseAtkList = {0.1f, 0.2f, 0.3f};
        role->baseHpList = {0.1f, 0.1f, 0.1f};
        role->levelAtkGrowList = {0.01f, 0.01f, 0.01f};
        role->levelHpGrowList = {0.02f, 0.02f, 0.02f};
        role->starAtkGrowList = {0.05f, 0.05f, 0.05f};
        role->starHpGrowList = {0.1f, 0.1f, 0.1f};
        role->levelPriceParamList = {{100, 50}, {100, 50}, {200, 100}};
        role->starPriceParamList = {{10, 5}, {10, 5}, {20, 10}};
        role->enterUnlockZhangjie = 3;
        ASSERT_TRUE(role->BuildLookups());
    }
    static void SetChapter(int level) {
        game::ZhangjieManager::Instance()->curZhangjieLevel = level;
    }
};

}  // namespace

TEST_F(RoleManagerTest, MeatPricesStepUpEveryTenLevels) {
    struct Case {
        int level, price;
    } cases[] = {{1, 100}, {10, 100}, {11, 150}, {20, 150}, {21, 200}};
    for (auto c : cases) EXPECT_EQ(role->GetShengjiPrice(0, c.level), c.price) << c.level;
    EXPECT_EQ(role->GetJuexingPrice(2, 3), 50);
}

TEST_F(RoleManagerTest, StartUpUnlocksFreeRolesAndPicksTheStartingRole) {
    role->InitRoleUnlockState();
    EXPECT_EQ(*role->roleUnlockList, (std::vector<std::string>{"行脚客", "冰霜骑士"}));
    EXPECT_EQ(role->inUseRole, "冰霜骑士");
    EXPECT_EQ(role->GetRoleLevel("冰霜骑士"), 1);
    EXPECT_EQ(role->GetRoleStar("冰霜骑士"), 0);
}

TEST_F(RoleManagerTest, WithoutTheStartingRoleTheFirstRoleIsTaken) {
    role->roleNameList[1] = "圣骑士";
    ASSERT_TRUE(role->BuildLookups());
    role->InitRoleUnlockState();
    EXPECT_EQ(role->inUseRole, "行脚客");
}

TEST_F(RoleManagerTest, LevelsAndStarsReadCappedAndAbsentAsZero) {
    EXPECT_EQ(role->GetRoleLevel("刺客"), 0);
    role->SetRoleLevel("刺客", 99);
    role->SetRoleStar("刺客", 9);
    EXPECT_EQ(role->GetRoleLevel("刺客"), 60);
    EXPECT_EQ(role->GetRoleStar("刺客"), 5);
}

TEST_F(RoleManagerTest, AllRoleBonusCountsOpenSlotsOnlyWhileTheSystemIsOpen) {
    role->SetRoleLevel("行脚客", 10);
    role->SetRoleStar("刺客", 0);                          // star slot 1 of 刺客 needs star 1
    EXPECT_EQ(role->Sp_GetBaseValueAdd("全体攻击"), 0.f);  // locked at chapter 1
    SetChapter(4);
    EXPECT_FLOAT_EQ(role->Sp_GetBaseValueAdd("全体攻击"), 0.1f);
    role->SetRoleLevel("行脚客", 20);
    role->SetRoleStar("刺客", 1);
    EXPECT_FLOAT_EQ(role->Sp_GetBaseValueAdd("全体攻击"), 0.35f);
}

TEST_F(RoleManagerTest, TheRoleInUseGivesItsBonusFractions) {
    EXPECT_EQ(role->GetAtkValue(), 0.f);  // no role in use yet
    role->inUseRole = "刺客";
    role->SetRoleLevel("刺客", 11);
    role->SetRoleStar("刺客", 2);
    EXPECT_FLOAT_EQ(role->GetAtkValue(), 0.3f + 0.01f * 10 + 0.05f * 2);
    EXPECT_FLOAT_EQ(role->GetHpValue(), 0.1f + 0.02f * 10 + 0.1f * 2);
}

TEST_F(RoleManagerTest, StarTraitsReadTheFirstOpenSlotOfTheName) {
    role->inUseRole = "冰霜骑士";
    role->SetRoleStar("冰霜骑士", 0);
    EXPECT_EQ(role->Sp_PhysicsCritAdd(), 0.f);
    role->SetRoleStar("冰霜骑士", 3);
    EXPECT_FLOAT_EQ(role->Sp_PhysicsCritAdd(), 0.1f);  // slot 1 before slot 3
    EXPECT_FALSE(role->Sp_FirstTwoBag());              // the role system is still locked
    SetChapter(4);
    EXPECT_TRUE(role->Sp_FirstTwoBag());
    EXPECT_FALSE(role->Sp_Qiandai());
    EXPECT_TRUE(role->CheckHasZhudongSkill());
    role->inUseRole = "行脚客";
    EXPECT_FALSE(role->CheckHasZhudongSkill());
}

TEST_F(RoleManagerTest, FragmentsAreSpentAllOrNothing) {
    EXPECT_FALSE(role->UseRoleFrag("刺客", 1));
    role->GetRoleFrag("刺客", 30);
    EXPECT_FALSE(role->UseRoleFrag("刺客", 31));
    EXPECT_TRUE(role->UseRoleFrag("刺客", 30));
    EXPECT_EQ(role->GetRoleFragCount("刺客"), 0);
}

TEST_F(RoleManagerTest, TheMeatGiftIsPaidOnceWhenTheSystemIsOpenAtStartUp) {
    auto* money = game::MoneyManager::Instance();
    role->UpdateEnter(true);
    EXPECT_EQ(money->roleMeatCount, 0);
    SetChapter(4);
    role->UpdateEnter(true);
    role->UpdateEnter(true);
    EXPECT_EQ(money->roleMeatCount, 100);  // role 0's first level-up
    EXPECT_TRUE(role->hasClaimUnlockMeat);
}

TEST_F(RoleManagerTest, TheLuckySparkleAppearsAfterItsDelayAndLastsOneSecond) {
    engine::GameObject* sparkle = engine::GameObject::Create("lucky");
    sparkle->SetActive(false);
    role->spPsArr = {sparkle};
    engine::GameObject* cell = engine::GameObject::Create("cell");
    engine::GameObject::Create("cube", cell)->transform().SetLocalPosition({0, 2, 0});
    role->GenerateLuckyPs(cell, 0.5f, 0.7f);
    Frames(20);
    EXPECT_EQ(cell->childCount(), 1u);
    Frames(20);
    ASSERT_EQ(cell->childCount(), 2u);
    engine::GameObject* copy = cell->child(1);
    EXPECT_EQ(copy->transform().localPosition().y, 2.f);
    EXPECT_FLOAT_EQ(copy->transform().localScale().x, 0.7f);
    Frames(70);
    EXPECT_EQ(cell->childCount(), 1u);
}
