/*
 * Drives RoleManager against a hand-written catalogue of three roles and checks prices, caps,
 * bonuses, traits, fragments and the actions that change a role's progress. The catalogue is a set
 * of parallel lists: position 0, 1 or 2 means the same role in each, so tests pass a name to one
 * call and its index to the next. The base fixture fills the lists and builds the lookups; the
 * derived one adds save data, daily ad counts and a recorded tip for the paid actions. Chapter,
 * money and battle state live in other singletons, which a test sets before it asks for a number.
 * Tests that need the starting role run InitRoleUnlockState first, others write inUseRole
 * themselves.
 */
#include "progression/role_manager.h"

#include "battle/battle_manager.h"
#include "core/ad_manager.h"
#include "core/save_local_manager.h"
#include "core/tip_pop.h"
#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/ui/text.h"
#include "menu/guide_manager.h"
#include "online/nation_match_manager.h"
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
        // Indexed by role, then by star: star 0 caps the level at 10 and star 5 at 60, so a
        // maximum star of 5 needs six entries.
        role->maxLevelByStarList = {
            {10, 20, 30, 40, 50, 60}, {10, 20, 30, 40, 50, 60}, {10, 20, 30, 40, 50, 60}};
        // Slots of a role, each with its own parameter list at the same position below. The tests
        // open level slot 0 at level 10 and slot 1 at level 20; star slot k opens at star k, so
        // slot 0 is open from star 0.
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
        // Each pair is a base price and a step. A level costs base + step for each full ten levels
        // already gained: at level 11 that is 100 + 50 = 150. A star costs base + step times the
        // current star.
        role->levelPriceParamList = {{100, 50}, {100, 50}, {200, 100}};
        role->starPriceParamList = {{10, 5}, {10, 5}, {20, 10}};
        role->enterUnlockZhangjie = 3;
        // Lookups are built from the lists, so this comes after the last of them; a test that
        // edits a name list afterwards has to build them again.
        ASSERT_TRUE(role->BuildLookups());
    }
    // The role system opens by chapter: the tests find it closed at the starting chapter and open
    // at 4, with enterUnlockZhangjie at 3.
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
    // Role 2 going up from star 3: 20 + 10 * 3 = 50.
    EXPECT_EQ(role->GetJuexingPrice(2, 3), 50);
}

// A fragment need of 0 unlocks a role at start-up. 冰霜骑士 is picked although 行脚客 stands before it in
// the catalogue, and an unlocked role starts at level 1, star 0.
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
    // Level 10 opens only the first level slot, worth 0.1. Further down, level 20 adds 0.2 and
    // star 1 of 刺客 adds 0.05, which makes 0.35. No role is in use here, so the sum comes from the
    // progress of the roles themselves.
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
    // The base belongs to level 1, so level 11 counts ten growth steps, while stars count in full:
    // 0.3 + 0.1 + 0.1 = 0.5.
    EXPECT_FLOAT_EQ(role->GetAtkValue(), 0.3f + 0.01f * 10 + 0.05f * 2);
    EXPECT_FLOAT_EQ(role->GetHpValue(), 0.1f + 0.02f * 10 + 0.1f * 2);
}

TEST_F(RoleManagerTest, StarTraitsReadTheFirstOpenSlotOfTheName) {
    role->inUseRole = "冰霜骑士";
    role->SetRoleStar("冰霜骑士", 0);
    EXPECT_EQ(role->Sp_PhysicsCritAdd(), 0.f);
    role->SetRoleStar("冰霜骑士", 3);
    // Star 3 opens both slots of the trait, yet the result is neither their sum, 0.6, nor the
    // larger 0.5. This trait also answers while the chapter gate is closed, unlike Sp_FirstTwoBag
    // on the next line.
    EXPECT_FLOAT_EQ(role->Sp_PhysicsCritAdd(), 0.1f);  // slot 1 before slot 3
    EXPECT_FALSE(role->Sp_FirstTwoBag());              // the role system is still locked
    SetChapter(4);
    EXPECT_TRUE(role->Sp_FirstTwoBag());
    EXPECT_FALSE(role->Sp_Qiandai());
    // The first star slot decides: 冰霜骑士 has a skill there, 行脚客 has the marker "无主动".
    EXPECT_TRUE(role->CheckHasZhudongSkill());
    role->inUseRole = "行脚客";
    EXPECT_FALSE(role->CheckHasZhudongSkill());
}

TEST_F(RoleManagerTest, FragmentsAreSpentAllOrNothing) {
    EXPECT_FALSE(role->UseRoleFrag("刺客", 1));
    role->GetRoleFrag("刺客", 30);
    // A refusal must take nothing, or the spend of exactly 30 that follows would fail.
    EXPECT_FALSE(role->UseRoleFrag("刺客", 31));
    EXPECT_TRUE(role->UseRoleFrag("刺客", 30));
    EXPECT_EQ(role->GetRoleFragCount("刺客"), 0);
}

TEST_F(RoleManagerTest, TheMeatGiftIsPaidOnceWhenTheSystemIsOpenAtStartUp) {
    auto* money = game::MoneyManager::Instance();
    role->UpdateEnter(true);
    // A call while the system is closed pays nothing and does not use up the gift either: the
    // first call at chapter 4 still pays it, and the second finds hasClaimUnlockMeat set.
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
    // At sixty frames a second, 20 frames are 0.33 s, short of the 0.5 s delay, and 40 are 0.67 s.
    // The last 70 bring the total to 1.83 s, past the end at 1.5 s. The one child counted at first
    // is the cube, whose position the copy takes.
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

namespace {

// The pop-up's actions on a role's progress, without the pop-up: every refusal leaves
// the progress as it was; a success pays, changes and saves as each action says.
struct RoleActionsTest : RoleManagerTest {
    void SetUp() override {
        RoleManagerTest::SetUp();
        // Saves count only once the record has been read in.
        game::SaveLocalManager::Instance()->InitSaveData();
        role->levelAdMaxCount = 2;
        role->starAdMaxCount = 2;
        role->fragCountByAd = 5;
        role->InitRoleUnlockState();
        // With noAd set, an ad reward arrives within the call, so the tests can check it on the
        // next line.
        game::AdManager::Instance()->noAd = true;
        engine::GameObject* tip = Node("tip");
        engine::GameObject::Create("text", tip)->AddComponent<engine::Text>();
        tip->SetActive(false);
        game::TipPop::Instance()->tip = tip;
        game::TipPop::ClearShown();
        game::TipPop::RecordShown(true);
    }
    void TearDown() override {
        // The record of tips is static and outlives the fixture, so recording is switched off
        // before the base tears down.
        game::TipPop::RecordShown(false);
        RoleManagerTest::TearDown();
    }
    static std::string LastTip() {
        const auto& shown = game::TipPop::Shown();
        return shown.empty() ? std::string() : shown.back().text;
    }
    // Tests compare this with a count taken just before the action, so that pushes made during
    // set-up don't matter.
    static int Pushes() { return game::SaveLocalManager::Instance()->pushCount(); }
};

}  // namespace

TEST_F(RoleActionsTest, UnlockSpendsTheNeedAndAnnouncesTheRole) {
    role->GetRoleFrag("刺客", 29);
    role->UnlockRoleByFrag(2);
    EXPECT_EQ(LastTip(), "碎片不足");
    EXPECT_FALSE(role->IsRoleUnlocked("刺客"));
    // One fragment completes the need of 30 only if the refused attempt left the 29 in place.
    role->GetRoleFrag("刺客", 1);
    engine::GameObject* name = Node("Pop/newPop/name");
    name->AddComponent<engine::Text>();
    Node("Pop/newPop")->SetActive(false);
    game::GuideManager::Instance()->Init();
    int before = Pushes();
    role->UnlockRoleByFrag(2);
    EXPECT_TRUE(role->IsRoleUnlocked("刺客"));
    EXPECT_EQ(role->GetRoleFragCount("刺客"), 0);
    EXPECT_EQ(role->GetRoleLevel("刺客"), 1);
    EXPECT_TRUE(Node("Pop/newPop")->activeSelf());
    EXPECT_EQ(name->GetComponent<engine::Text>()->text(), "刺客");
    EXPECT_EQ(Pushes(), before + 1);
}

TEST_F(RoleActionsTest, MeatLevelUpPaysTheStepPriceAndStopsAtTheStarCap) {
    auto* money = game::MoneyManager::Instance();
    money->roleMeatCount = 99;
    role->UpgradeRoleByMeat(0);
    EXPECT_EQ(LastTip(), "肉块不足");
    EXPECT_EQ(role->GetRoleLevel("行脚客"), 1);
    money->roleMeatCount = 10000;
    int before = Pushes();
    // Nine presses go from level 1 to 10 at 100 each; the last three meet the cap and must not
    // charge.
    for (int k = 0; k < 12; ++k) role->UpgradeRoleByMeat(0);
    EXPECT_EQ(role->GetRoleLevel("行脚客"), 10);  // the cap of star 0
    EXPECT_EQ(money->roleMeatCount, 10000 - 9 * 100);
    EXPECT_EQ(Pushes(), before);  // no save of its own
}

TEST_F(RoleActionsTest, AdLevelUpGoesPastTheStarCapUntilTheDailyCountIsSpent) {
    role->SetRoleLevel("行脚客", 10);
    role->UpgradeRoleByAd(0, role->levelAdMaxCount - role->roleLevelAdCount);
    EXPECT_EQ(role->GetRoleLevel("行脚客"), 11);
    EXPECT_EQ(role->roleLevelAdCount, 1);
    // The count passed in decides, not the stored one: one of the two daily claims is still left
    // here, and the call is refused all the same.
    role->UpgradeRoleByAd(0, 0);  // the pop-up showed none left
    EXPECT_EQ(LastTip(), "剩余次数不足");
    EXPECT_EQ(role->GetRoleLevel("行脚客"), 11);
    game::MoneyManager::Instance()->roleMeatCount = 10000;
    role->UpgradeRoleByMeat(0);  // above the cap of star 0: the meat button does nothing
    EXPECT_EQ(role->GetRoleLevel("行脚客"), 11);
}

TEST_F(RoleActionsTest, AwakeningSpendsTheStarPriceAndSaves) {
    role->GetRoleFrag("冰霜骑士", 9);  // star 0 to 1 costs 10
    role->JuexingRoleByFrag(1);
    EXPECT_EQ(LastTip(), "碎片不足");
    role->GetRoleFrag("冰霜骑士", 1);
    int before = Pushes();
    role->JuexingRoleByFrag(1);
    EXPECT_EQ(role->GetRoleStar("冰霜骑士"), 1);
    EXPECT_EQ(role->GetRoleFragCount("冰霜骑士"), 0);
    EXPECT_EQ(Pushes(), before + 1);
}

TEST_F(RoleActionsTest, ThreeFreeFragmentClaimsComeBeforeTheSharedDailyCount) {
    // The free count is read afresh on each pass: 3, 2, 1, then 0 twice. The two passes at 0 draw
    // on the shared count, and five claims of 5 fragments make 25.
    for (int k = 0; k < 5; ++k) role->GetRoleFragByAd(2, role->GetRoleRemainFreeFragCount("刺客"));
    EXPECT_EQ(role->GetRoleRemainFreeFragCount("刺客"), 0);
    EXPECT_EQ(role->roleStarAdCount, 2);
    EXPECT_EQ(role->GetRoleFragCount("刺客"), 25);
    role->GetRoleFragByAd(2, 0);
    EXPECT_EQ(LastTip(), "剩余次数不足");
    EXPECT_EQ(role->GetRoleFragCount("刺客"), 25);
}

TEST_F(RoleActionsTest, RandomFragmentsTallyByRoleAndTraitTextsFillTheirNumbers) {
    // Only 刺客 has rate 3, so whatever the draw, all four fragments land under one key.
    auto granted = role->GetRandomRoleFrag(3, 4);
    EXPECT_EQ(granted.size(), 1u);
    EXPECT_EQ(granted["刺客[角色碎片]"], 4);
    EXPECT_EQ(role->GetAllRoleName(3, false), (std::vector<std::string>{"刺客"}));
    EXPECT_EQ(role->GetAllRoleName(2, true), (std::vector<std::string>{"冰霜骑士"}));
    role->roleSpNameList = {"冰龙吐息", "刺杀"};
    role->roleSpDescribeList = {"冻结[1]秒,伤害[2]", "刺杀[1]个[2]"};
    // Type 1 prints the number as it is, type 2 as a percentage: 0.15 becomes 15.
    role->roleSpParamTypeList = {{1, 2}, {1, 1}};
    ASSERT_TRUE(role->BuildLookups());
    EXPECT_EQ(role->GetSpecificDescribeWithParam("冰龙吐息", {3, 0.15f}, "#F036C4"),
              "冻结<color=#F036C4>3</color>秒,伤害<color=#F036C4>15</color>");
    // A slot with too few numbers keeps the placeholder it cannot fill.
    EXPECT_EQ(role->GetSpecificDescribeWithParam("刺杀", {2}, "#3CFF00"),
              "刺杀<color=#3CFF00>2</color>个[2]");
}

TEST_F(RoleManagerTest, ASavedRoleInUseTheCatalogueLacksIsReplaced) {
    role->inUseRole = "已删除的角色";
    role->InitRoleUnlockState();
    EXPECT_EQ(role->inUseRole, "冰霜骑士");
    EXPECT_TRUE(role->IsRoleUnlocked("冰霜骑士"));
}

TEST_F(RoleManagerTest, TraitParametersComeFromTheFirstSlotTheStarsHaveOpened) {
    // 冰霜骑士 holds "物理暴击强化" in slots 1 (0.1) and 3 (0.5).
    role->inUseRole = "冰霜骑士";
    struct Case {
        int star;
        bool nation;
        std::optional<std::vector<float>> params;
    } cases[] = {{0, false, std::nullopt},
                 {1, false, std::vector<float>{0.1f}},
                 {3, false, std::vector<float>{0.1f}},
                 {0, true, std::vector<float>{0.1f}}};  // the day's role at star 8
    auto* battle = game::BattleManager::Instance();
    game::NationMatchManager::Instance()->curNationRole = "冰霜骑士";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        // In the national row the stored star is 0, so the 0.1 can come only from the star the
        // battle lends the role.
        role->SetRoleStar("冰霜骑士", c.star);
        battle->inNationBattle = c.nation;
        EXPECT_EQ(role->Sp_GetParamList("物理暴击强化"), c.params);
    }
    battle->inNationBattle = false;
    EXPECT_EQ(role->Sp_GetParamList("没有的特性"), std::nullopt);
}
