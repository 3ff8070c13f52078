/*
 * Checks the chapter, dungeon and newcomer rules on the managers alone, without a scene. The tests
 * write configuration tables straight into the singleton managers, move the chapter or the clock,
 * and compare what the queries return. The chapter level is the state that ties them together:
 * challenge monster levels, box rewards and claimable newcomer rewards all depend on it.
 */
#include "economy/dungeon_manager.h"
#include "economy/newcomer_manager.h"
#include "economy/zhangjie_manager.h"
#include "menu/setting_manager.h"
#include "progression/equip_manager.h"
#include "tests/menu/manager_test_support.h"

using namespace game;

namespace {

struct ModesTest : managertest::ManagerTest {
    ZhangjieManager* chapters = nullptr;
    DungeonManager* dungeon = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        chapters = ZhangjieManager::Instance();
        dungeon = DungeonManager::Instance();
        // Three entries make chapter 3 the last one, with 30 waves.
        chapters->zhangjieWaveList = {10, 20, 30};
    }
};

// Turns a date-time into the decimal text in which the newcomer manager keeps its start and end.
// The parse result is dereferenced directly, so iso must be a valid date-time.
std::string Code(const char* iso) {
    return std::to_string(engine::DateTime::ParseIso8601(iso)->ToBinary());
}

}  // namespace

TEST_F(ModesTest, ChapterPassesMoveForwardAndStopAtTheLastChapter) {
    EXPECT_EQ(chapters->curZhangjieLevel, 1);
    // The wave reached here is set back to 0 by the chapter pass that follows.
    chapters->PassCurWave(7);
    chapters->PassCurZhangjie();
    EXPECT_EQ(chapters->curZhangjieLevel, 2);
    EXPECT_EQ(chapters->curZhangjieWave, 0);
    EXPECT_EQ(chapters->curSelectZhangjie, 2);
    chapters->PassCurZhangjie();
    EXPECT_FALSE(chapters->CheckIsPassAllZhangjie());
    // Being in chapter 3 is not yet a full pass. This third pass leaves the level at 3 and sets
    // the wave to 30, which is what marks all chapters as passed.
    chapters->PassCurZhangjie();
    EXPECT_EQ(chapters->curZhangjieLevel, 3);
    EXPECT_EQ(chapters->curZhangjieWave, 30);
    EXPECT_TRUE(chapters->CheckIsPassAllZhangjie());
    // A chapter beyond the table gets the last entry.
    EXPECT_EQ(chapters->GetMaxWave(9), 30);
}

TEST_F(ModesTest, AChapterPassUnlocksItsPieces) {
    auto* equip = EquipManager::Instance();
    equip->nameList = {"匕首", "钱袋"};
    // The parameter is the number of chapters to pass: 0 is open from the start, 1 opens after the
    // first pass.
    equip->unlockParamList = {0, 1};
    equip->enableShowList = {true, true};
    ASSERT_TRUE(equip->BuildLookups());
    equip->InitEquipUnlockState();
    EXPECT_EQ(equip->equipUnlockList->size(), 1u);
    chapters->PassCurZhangjie();
    EXPECT_EQ(*equip->equipUnlockList, (std::vector<std::string>{"匕首", "钱袋"}));
}

TEST_F(ModesTest, ChallengeMonsterLevelsFollowChapterProgress) {
    // The two lists are parallel: a first wave and the level from there on. In chapter 2, wave 5
    // takes 3 and wave 9 takes 6, while wave 4 gets 1 and not the 9 of the first row.
    dungeon->dcLevelParam_wave = {0, 5, 8};
    dungeon->dcLevelParam_initLevel = {9, 3, 6};
    struct Case {
        int chapter, wave;
        float level;
    } cases[] = {{2, 4, 1}, {2, 5, 3}, {2, 9, 6}, {6, 1, 2}, {51, 1, 1.5f + 2 + 12}};
    for (auto c : cases) {
        chapters->curZhangjieLevel = c.chapter;
        EXPECT_FLOAT_EQ(dungeon->GetDcEnemyLevel(c.wave), c.level) << c.chapter << " " << c.wave;
    }
    chapters->curZhangjieLevel = 51;
    EXPECT_FLOAT_EQ(dungeon->GetGoldEnemyLevel(4), 1.5f + 4 + 13);
    // One chapter less drops the level for the same wave from 18.5 to 16.
    chapters->curZhangjieLevel = 50;
    EXPECT_FLOAT_EQ(dungeon->GetGoldEnemyLevel(4), 12 + 4);
    dungeon->enemyGoldJifenArr = {10};
    dungeon->goldClgRewardParam = 0.5f;
    EXPECT_FLOAT_EQ(dungeon->GetEnemyGoldJifen(0, 2), 20);
}

TEST_F(ModesTest, PointBoxesGrowWithTheChapter) {
    // A row reads as start chapter, step, base count and growth per step. In chapter 7 the third
    // row gives 1 + (7 - 5) div 1 x 1 = 3 fragments. The row with step 0 and the empty rows add
    // nothing.
    dungeon->dcTreasureRewardList = {{{2, 2, 100, 10}, {0, 0, 5, 5}, {5, 1, 1, 1}, {}, {}}};
    chapters->curZhangjieLevel = 1;
    EXPECT_TRUE(dungeon->GetDcTreasureReward(0).empty());  // below the start, and step 0
    chapters->curZhangjieLevel = 7;                        // gold 100 + (7 - 2) div 2 x 10
    EXPECT_EQ(dungeon->GetDcTreasureReward(0), (RewardDic{{"金币", 120}, {"普通随机碎片", 3}}));
}

TEST_F(ModesTest, ModifierTextsFillTheirPlaceholders) {
    dungeon->dcUpBuffIndexList = {3, 5};
    dungeon->dcUpBuffValueList = {{0.15f}, {0.15f, 2.5f}};
    dungeon->dcBuffDescribeDic = {{3, "护盾+[1]"}, {5, "攻击+[1]%，持续[2]秒[3]"}};
    // The value type decides how a number is written: type 1 as it stands, type 2 as a percentage,
    // so 0.15 becomes 15. A placeholder without a value, such as [3], stays in the text.
    dungeon->dcBuffValueTypeDic = {{3, {1}}, {5, {2, 1}}};
    EXPECT_EQ(dungeon->GetDcBuffDes(0), "护盾+<color=#F032C3>0.15</color>");
    EXPECT_EQ(dungeon->GetDcBuffDes(1),
              "攻击+<color=#F032C3>15</color>%，持续<color=#F032C3>2.5</color>秒[3]");
    // An index of -1 asks for the day's own modifier.
    EXPECT_EQ(dungeon->GetDcBuffDes(-1), dungeon->GetDcBuffDes(1));  // day 7 of the year
}

TEST_F(ModesTest, OutsideADailyBattleEveryModifierQueryIsNeutral) {
    // The tables are filled on purpose for this check: the neutral answers then come from no
    // battle running, not from missing data. Neutral is 1 for a factor and 0 for an addition.
    dungeon->dcUpBuffIndexList = {1};
    dungeon->dcUpBuffValueList = {{0.5f}};
    dungeon->dcDownBuffIndexList = {10};
    dungeon->dcDownBuffValueList = {{2.9f}};
    dungeon->maxBagNoIndexDic = {{2, {1, 2}}};
    EXPECT_EQ(dungeon->GetWuliAtkBuff(), 1.f);
    EXPECT_EQ(dungeon->GetExpAddBuff(), 0.f);
    EXPECT_TRUE(dungeon->GetMaxBagLimit().empty());
    EXPECT_FALSE(dungeon->GetEnemyJijiuParam());
    EXPECT_EQ(dungeon->GetGoldEnemyCountParam(), 1.f);
    EXPECT_FALSE(dungeon->CheckGoldClgMaxEnemy());
}

TEST_F(ModesTest, TheGoldClockCountsGameSecondsAgainstThePanelsRunLength) {
    SettingManager::Instance()->goldInitMaxTime = 300;
    dungeon->StartGoldClgTime();
    // One frame more than a second, so rounding in the summed frame times cannot leave the count
    // at 0.
    Frames(61);
    EXPECT_EQ(dungeon->curGoldClgTime, 1);
    EXPECT_EQ(dungeon->GetGoldClgRemainTime(), 299);
    engine::Time::SetTimeScale(0);
    Frames(120);
    EXPECT_EQ(dungeon->curGoldClgTime, 1);
    // The time scale goes back to 1 before the clock is stopped, so the next 120 frames show that
    // the stop itself holds the count.
    engine::Time::SetTimeScale(1);
    dungeon->StopGoldClgTime();
    Frames(120);
    EXPECT_EQ(dungeon->curGoldClgTime, 1);
    dungeon->ResetGoldClgTime();
    EXPECT_EQ(dungeon->GetGoldClgUseTime(), 0);
}

TEST_F(ModesTest, ANewChallengeRecordHoldsTheSaveDefaults) {
    EXPECT_TRUE(dungeon->hasFreeDcCount);
    EXPECT_TRUE(dungeon->hasFreeGoldChallengeCount);
    EXPECT_EQ(*dungeon->claimDcRewardState, std::vector<bool>(4, false));
}

TEST_F(ModesTest, TheNewcomerWindowIsOpenUntilItsEnd) {
    auto* newcomer = NewcomerManager::Instance();
    EXPECT_FALSE(newcomer->InActivity());  // never had the event
    newcomer->startTime = Code("2026-01-01T00:00:00");
    newcomer->endTime = Code("2026-01-08T00:00:00");
    EXPECT_TRUE(newcomer->InActivity());
    SetClock("2026-01-08T00:00:01Z");
    EXPECT_FALSE(newcomer->InActivity());
    // An unreadable code closes the window and logs an error.
    newcomer->endTime = "not a date";
    EXPECT_FALSE(newcomer->InActivity());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "新人闯关礼"));
}

TEST_F(ModesTest, NewcomerRewardsAreClaimableOncePassed) {
    auto* newcomer = NewcomerManager::Instance();
    newcomer->rewardData = {{1, "金币_100"}, {3, "钻石_10"}};
    EXPECT_FALSE(newcomer->IsCanReceive());  // chapter 1 is not passed yet
    chapters->curZhangjieLevel = 2;
    EXPECT_TRUE(newcomer->IsCanReceive());
    // Chapter 3's reward is still locked at level 2, so recording key 1 leaves nothing to claim.
    newcomer->recordRewardData->push_back(1);
    EXPECT_FALSE(newcomer->IsCanReceive());
}
