#include "online/nation_match_manager.h"

#include <set>

#include "economy/zhangjie_manager.h"
#include "menu/center_manager.h"
#include "menu/head_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"
#include "tests/menu/manager_test_support.h"

using namespace game;

namespace {

struct NationMatchTest : managertest::ManagerTest {
    NationMatchManager* nation = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        nation = NationMatchManager::Instance();
    }
    void EnteredAt(const char* iso) {
        nation->nationEnterBattleTime = *engine::DateTime::ParseIso8601(iso);
    }
};

}  // namespace

TEST_F(NationMatchTest, ANewRecordHoldsTheSaveDefaults) {
    EXPECT_EQ(nation->curNationRole, "行脚客");
    EXPECT_EQ(nation->nationMaxWave, 1);
    EXPECT_TRUE(nation->hasFreeNationChallengeCount);
    EXPECT_TRUE(nation->bagBuffDic->empty());
}

TEST_F(NationMatchTest, TheDaysPiecesAreSixDistinctPiecesWithoutTheMoneyBag) {
    auto* equip = EquipManager::Instance();
    equip->nameList = {"a", "钱袋", "b", "c", "d", "e", "f"};
    nation->RefreshTodayEquip();
    std::set<std::string> drawn(nation->todayEquipList->begin(), nation->todayEquipList->end());
    EXPECT_EQ(drawn, (std::set<std::string>{"a", "b", "c", "d", "e", "f"}));
    equip->nameList = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    for (int i = 0; i < 20; ++i) {
        nation->RefreshTodayEquip();
        drawn = {nation->todayEquipList->begin(), nation->todayEquipList->end()};
        EXPECT_EQ(drawn.size(), 6u);
    }
}

TEST_F(NationMatchTest, RunGemsSumTheRewardsAboveTheDaysBestWave) {
    nation->waveRewardDic = {{5, 10}, {10, 20}, {51, 100}};
    nation->enemyGemCount = 2.5f;
    nation->nationMaxWave = 5;
    EXPECT_EQ(nation->GetSettleGemCount(50, false), 0.f);  // no national battle runs
    EXPECT_EQ(nation->GetSettleGemCount(50, true), 20.f);
    nation->endKillCount = 4;
    EXPECT_EQ(nation->GetSettleGemCount(51, true), 130.f);
    EXPECT_EQ(nation->GetWaveGemCount(10), 0.f);  // paid only inside a national battle
    EXPECT_FALSE(nation->CheckIsRewardWave());
}

TEST_F(NationMatchTest, DayAndWeekChangesSinceTheRunWasEntered) {
    struct Case {
        const char* entered;
        const char* now;
        bool nextDay, nextWeek;
    } cases[] = {
        {"2026-01-07T23:59:00Z", "2026-01-08T00:01:00Z", true, false},  // Wed to Thu
        {"2026-01-04T10:00:00Z", "2026-01-05T10:00:00Z", true, false},  // Sun to Mon
        {"2026-01-10T10:00:00Z", "2026-01-11T10:00:00Z", true, true},   // Sat to Sun
        {"2026-01-05T10:00:00Z", "2026-01-12T09:00:00Z", true, true},   // a week on
        {"2026-01-07T08:00:00Z", "2026-01-07T20:00:00Z", false, false},
    };
    for (const auto& c : cases) {
        EnteredAt(c.entered);
        SetClock(c.now);
        EXPECT_EQ(nation->CheckIsNextDay(), c.nextDay) << c.entered << " " << c.now;
        EXPECT_EQ(nation->CheckIsNextWeek(), c.nextWeek) << c.entered << " " << c.now;
    }
}

TEST_F(NationMatchTest, TheDaysRoleRotatesThroughEveryRole) {
    RoleManager::Instance()->roleNameList = {"r0", "r1", "r2"};
    EXPECT_EQ(nation->GetTodayRole(), "r1");  // day 7 of the year
    SetClock("2026-01-08T12:00:00Z");
    EXPECT_EQ(nation->GetTodayRole(), "r2");
}

TEST_F(NationMatchTest, TheRegionNameAndTheAvatarDrops) {
    HeadManager* head = HeadManager::Instance();
    EXPECT_EQ(nation->GetCurProvince(), "其他");
    head->prvince = 2;
    EXPECT_EQ(nation->GetCurProvince(), "上海");
    ASSERT_TRUE(head->InintData({"匕首"}, {1}, {2}, 10, {0}, {}, {}, {}));
    EXPECT_FALSE(nation->CheckAvataHasUnlock("匕首", 1));
    nation->UnlockNationAvata("匕首", 1);
    EXPECT_TRUE(nation->CheckAvataHasUnlock("匕首", 1));
    EXPECT_TRUE(Logged(engine::LogLevel::Log, "解锁了头像:匕首:1"));
}

TEST_F(NationMatchTest, TheTabDotShowsWhileRunsAreLeftAndTheDayIsNotWon) {
    engine::GameObject* dot = Node("Down/grid/nation/image/tip");
    CenterManager::Instance()->Init();
    nation->maxNationChallengeCount_free = 1;
    nation->enterUnlockZhangjie = 3;
    dot->SetActive(false);
    nation->UpdateTip();
    EXPECT_FALSE(dot->activeSelf());  // locked: left as it is
    ZhangjieManager::Instance()->curZhangjieLevel = 4;
    nation->UpdateTip();
    EXPECT_TRUE(dot->activeSelf());
    nation->nationHasPass = true;
    nation->UpdateTip();
    EXPECT_FALSE(dot->activeSelf());
}
