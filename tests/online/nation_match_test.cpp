/*
 * Exercises the daily national contest: the pieces, role and map of the day, the gems a run earns,
 * the tab's buttons and the prize wheel. Tests fill the manager's tables and saved fields by hand,
 * call one method and read the fields or widgets it changed. Much of it hangs on the date, so the
 * clock is set to fixed moments, and day 7 of the year applies where a test sets none. Where
 * lookups are needed, they are built after the tables are filled and before the call.
 */
#include "online/nation_match_manager.h"

#include <set>

#include "economy/zhangjie_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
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
    // The text must be valid ISO 8601, because the parse result is dereferenced straight away.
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
    // Leaving out the money bag makes six names, exactly as many as a draw needs, so the result is
    // certain. Comparing sets ignores the order drawn.
    equip->nameList = {"a", "钱袋", "b", "c", "d", "e", "f"};
    nation->RefreshTodayEquip();
    std::set<std::string> drawn(nation->todayEquipList->begin(), nation->todayEquipList->end());
    EXPECT_EQ(drawn, (std::set<std::string>{"a", "b", "c", "d", "e", "f"}));
    // Nine names leave the draw a choice. A piece drawn twice would shrink the set below six, and
    // twenty rounds give such a repeat a chance to appear.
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
    // With a best wave of 5 the reward at wave 5 is not paid again and wave 51 is not reached,
    // which leaves the 20 of wave 10.
    EXPECT_EQ(nation->GetSettleGemCount(50, true), 20.f);
    nation->endKillCount = 4;
    // Wave 10 gives 20, wave 51 gives 100 and four kills at 2.5 give 10, which makes 130.
    EXPECT_EQ(nation->GetSettleGemCount(51, true), 130.f);
    EXPECT_EQ(nation->GetWaveGemCount(10), 0.f);  // paid only inside a national battle
    EXPECT_FALSE(nation->CheckIsRewardWave());
}

// Days are compared by date and not by elapsed hours, so two minutes across midnight count as a
// new day. Weeks begin on Sunday: Saturday to Sunday starts a new one and Sunday to Monday does
// not. The row a week on spans an hour less than seven full days and still counts.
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

// The role is the day of the year modulo the number of roles: 7 modulo 3 is 1 and 8 modulo 3 is 2.
TEST_F(NationMatchTest, TheDaysRoleRotatesThroughEveryRole) {
    RoleManager::Instance()->roleNameList = {"r0", "r1", "r2"};
    EXPECT_EQ(nation->GetTodayRole(), "r1");  // day 7 of the year
    SetClock("2026-01-08T12:00:00Z");
    EXPECT_EQ(nation->GetTodayRole(), "r2");
}

TEST_F(NationMatchTest, TheRegionNameAndTheAvatarDrops) {
    HeadManager* head = HeadManager::Instance();
    // A head record without a chosen region falls back to the catch-all name.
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
    // Switched off by hand so that the first call can be seen to leave it alone. An update that
    // ignored the unlock level would turn it on, since a free run is available.
    dot->SetActive(false);
    nation->UpdateTip();
    EXPECT_FALSE(dot->activeSelf());  // locked: left as it is
    ZhangjieManager::Instance()->curZhangjieLevel = 4;
    nation->UpdateTip();
    EXPECT_TRUE(dot->activeSelf());
    // A run is still left here, so it is the win alone that hides the dot.
    nation->nationHasPass = true;
    nation->UpdateTip();
    EXPECT_FALSE(dot->activeSelf());
}

namespace {

// The national tab's five buttons, each with the widgets its redraw writes.
engine::GameObject* NationTab() {
    engine::GameObject* tab = managertest::ManagerTest::Node("MainTab/NationMatchTab");
    for (const char* name : {"formatBtn", "enterBtn", "addBtn", "noBtn", "finishBtn"})
        managertest::ManagerTest::Node(std::string("MainTab/NationMatchTab/") + name)
            ->AddComponent<engine::Button>();
    managertest::ManagerTest::Node("MainTab/NationMatchTab/enterBtn/remain")
        ->AddComponent<engine::Text>();
    return tab;
}

}  // namespace

TEST_F(NationMatchTest, TheTabShowsTheOneButtonTheDaysRunsAllow) {
    engine::GameObject* tab = NationTab();
    nation->nationTab = tab;
    nation->maxNationChallengeCount_free = 1;
    nation->maxNationChallengeCount_ad = 2;
    // The runs left are the free and ad allowances less those used: 1 + 2 - 1 = 2. A won day comes
    // first and shows finishBtn even with all three used. After that a free run in hand gives
    // enterBtn, runs still to be had give addBtn and none give noBtn.
    struct Case {
        int32_t cur;
        bool hasFree, hasPass;
        const char* shown;
        const char* remain;
    } cases[] = {
        {0, true, false, "enterBtn", "今日剩余<color=#3CFF00>3</color>次"},   // a new day
        {1, false, false, "addBtn", "今日剩余<color=#3CFF00>2</color>次"},    // the free run lost
        {1, true, false, "enterBtn", "今日剩余<color=#3CFF00>2</color>次"},   // after the ad
        {3, false, false, "noBtn", "今日剩余<color=#3CFF00>0</color>次"},     // all used up
        {1, false, true, "finishBtn", "今日剩余<color=#3CFF00>2</color>次"},  // a won run
        {3, false, true, "finishBtn", "今日剩余<color=#3CFF00>0</color>次"},
    };
    for (const auto& c : cases) {
        nation->curNationChallengeCount = c.cur;
        nation->hasFreeNationChallengeCount = c.hasFree;
        nation->nationHasPass = c.hasPass;
        nation->UpdateNationTab();
        // Just the four buttons that replace one another are compared; formatBtn is not among
        // them.
        for (const char* name : {"enterBtn", "addBtn", "noBtn", "finishBtn"})
            EXPECT_EQ(tab->Find(name)->activeSelf(), std::string(name) == c.shown)
                << name << " with " << c.cur << " runs";
        // The label sits under enterBtn but is checked for each row, so it must be written even
        // while that button is hidden.
        EXPECT_EQ(tab->Find("enterBtn/remain")->GetComponent<engine::Text>()->text(), c.remain);
    }
}

// The result is a position in the list and not the map number stored there. Day 45 modulo 3 gives
// 0, although the entry at that place is 1.
TEST_F(NationMatchTest, TheDaysMapRotatesWithTheDayOfTheYear) {
    nation->nationMapBattleIndex = {1, 3, 5};
    SetClock("2026-02-14T12:00:00Z");  // day 45
    EXPECT_EQ(nation->GetTodayMapIndex(), 0);
    SetClock("2026-02-15T12:00:00Z");
    EXPECT_EQ(nation->GetTodayMapIndex(), 1);
}

TEST_F(NationMatchTest, AMissingSavedPieceListIsDrawnAfresh) {
    EquipManager::Instance()->nameList = {"a", "b", "c", "d", "e", "f", "钱袋"};
    // Both lists are marked as absent, as opposed to empty. Asking for the day's pieces then draws
    // them and fills the current list with the same six.
    nation->todayEquipList.SetNone();
    nation->curNationEquipList.SetNone();
    EXPECT_EQ(nation->GetTodayEquipList().size(), 6u);
    EXPECT_EQ(*nation->curNationEquipList, *nation->todayEquipList);
}

namespace {

// The buff table of the wheel, one tier a buff unless given.
void SetBuffs(NationMatchManager* nation, std::vector<std::vector<float>> weights) {
    // Emptied first because a test may call this twice. The lists run in parallel with one entry
    // for each buff, so they have to grow together.
    nation->buffNameList.clear();
    nation->buffContentList.clear();
    nation->buffParamList.clear();
    nation->buffParamTypeList.clear();
    nation->turnShowParamIndexList.clear();
    nation->turnShowParamSymbolList.clear();
    nation->buffWeightList = weights;
    for (size_t b = 0; b < weights.size(); ++b) {
        nation->buffNameList.push_back("buff" + std::to_string(b));
        nation->buffContentList.push_back("加[1]");
        std::vector<std::vector<float>> tiers;
        // The value encodes buff and tier as b * 10 + t + 1. The first tier of buff3 is 31, so a
        // prize text such as "buff3+31+1" tells which entry was drawn.
        for (size_t t = 0; t < weights[b].size(); ++t) tiers.push_back({float(b * 10 + t + 1)});
        nation->buffParamList.push_back(tiers);
        nation->buffParamTypeList.push_back({1});
        nation->turnShowParamIndexList.push_back(1);
        nation->turnShowParamSymbolList.push_back(3);
    }
    // The lookups are built last, from the finished lists. A failed assertion here leaves this
    // helper but does not stop the calling test.
    ASSERT_TRUE(nation->BuildLookups());
}

}  // namespace

TEST_F(NationMatchTest, TheWheelDrawsThreeDifferentPrizesOfPositiveWeight) {
    nation->turnPop = Node("BattleUI/Pop/turnTablePop");
    Node("BattleUI/Pop/turnTablePop/content");
    // Zero weights first: a draw that falls on the total must not land on them.
    SetBuffs(nation, {{0, 0}, {0}, {5}, {1, 0}, {1}, {0}});
    // Just three entries have a positive weight, so the three prizes drawn must be these whatever
    // the seed. The second tier of buff3 has weight 0 and must not appear.
    const std::set<std::string> positive = {"buff2+21+1", "buff3+31+1", "buff4+41+1"};
    for (uint64_t seed = 0; seed < 40; ++seed) {
        engine::Random::Seed(seed);
        nation->OpenTurnTable();
        const TurnTableState& w = nation->turnTable;
        EXPECT_EQ(std::set<std::string>(w.targetList.begin(), w.targetList.end()), positive);
        // The wheel has six different slots. Three hold the prizes that can be won, and the rest
        // are filled from entries of zero weight.
        ASSERT_EQ(w.resultList.size(), 6u);
        EXPECT_EQ(std::set<std::string>(w.resultList.begin(), w.resultList.end()).size(), 6u);
        // The index kept for a prize must point at its slot, or the wheel would stop on a
        // different prize from the one granted.
        for (const std::string& prize : w.targetList)
            EXPECT_EQ(w.resultList[static_cast<size_t>(w.targetIndexDic.at(prize))], prize);
    }
}

TEST_F(NationMatchTest, AWheelWithoutEnoughCandidatesStaysShut) {
    engine::GameObject* pop = Node("BattleUI/Pop/turnTablePop");
    Node("BattleUI/Pop/turnTablePop/content");
    // Hidden beforehand, so a wheel that opened in spite of the short table would show.
    pop->SetActive(false);
    nation->turnPop = pop;
    SetBuffs(nation, {{1}, {1}, {0}, {0}, {0}, {0}});  // two of positive weight
    nation->OpenTurnTable();
    EXPECT_FALSE(pop->activeSelf());
    // Here the weights are fine but five buffs cannot fill six slots. The table before had six
    // buffs and lacked a third prize of positive weight.
    SetBuffs(nation, {{1}, {1}, {1}, {1}, {1}});  // five in all
    nation->OpenTurnTable();
    EXPECT_FALSE(pop->activeSelf());
}

TEST_F(NationMatchTest, BuffDescriptionsAndDebuffs) {
    SetBuffs(nation, {{1}, {1}});
    nation->buffContentList[1] = "提升[1]%";
    EXPECT_EQ(nation->GetTurnBuffContent("buff1", {0.25f}, {2}), "提升<color=#F036C4>25</color>%");
    // An unknown name gives index 0, so the description that follows is the one of buff0.
    EXPECT_EQ(nation->GetTurnBuffIndex("unknown"), 0);
    EXPECT_EQ(nation->GetTurnBuffContent("unknown", {2.f}, {1}), "加<color=#F036C4>2</color>");
    for (const char* debuff : {"随机装备降级", "失去银币", "随机失去格子"})
        EXPECT_TRUE(NationMatchManager::CheckIsDebuff(debuff));
    // Names are matched exactly: the last one differs from a debuff by a trailing space and does
    // not count.
    for (const char* good : {"随机装备升级", "获得银币", "攻击格子", "随机失去格子 "})
        EXPECT_FALSE(NationMatchManager::CheckIsDebuff(good));
}

TEST_F(NationMatchTest, TheGemsOfTheExamples) {
    // Best 7, a run ending after wave 12: only wave 10 pays.
    nation->waveRewardDic = {{5, 10}, {10, 20}, {20, 50}};
    nation->nationMaxWave = 7;
    EXPECT_EQ(nation->GetSettleGemCount(12, true), 20.f);
    nation->nationMaxWave = 12;
    EXPECT_EQ(nation->GetSettleGemCount(12, true), 0.f);  // a second run that day
    // A day's first run through every rewarded wave with 15 kills at 2 gems.
    nation->nationMaxWave = 1;
    nation->enemyGemCount = 2;
    nation->endKillCount = 15;
    // From a best wave of 1 all three rewards are above it, 10 + 20 + 50 = 80, and 15 kills at 2
    // gems add 30.
    EXPECT_EQ(nation->GetSettleGemCount(51, true), 80.f + 30.f);
}

TEST_F(NationMatchTest, TheGemCounterWritesTheRunsGemsWithoutTrailingZeros) {
    engine::GameObject* count = Node("BattleUI/top/return/dmgState/grid/gemBg/bg/count");
    auto* label = count->AddComponent<engine::Text>();
    nation->nationGemText = count;
    nation->waveRewardDic = {{5, 10}};
    nation->enemyGemCount = 0.5f;
    // Wave 5 pays 10 and three kills at 0.5 add 1.5, hence "11.5". Without kills the text is "10"
    // with no decimal part.
    nation->endKillCount = 3;
    nation->UpdateGemText(5, true);
    EXPECT_EQ(label->text(), "11.5");
    nation->endKillCount = 0;
    nation->UpdateGemText(5, true);
    EXPECT_EQ(label->text(), "10");
    nation->UpdateGemText(5, false);  // no national battle runs
    EXPECT_EQ(label->text(), "0");
}

TEST_F(NationMatchTest, ASavedMapOrRoleTheTablesLackGivesWayToTheDays) {
    RoleManager::Instance()->roleNameList = {"r0", "r1", "r2"};
    // Built from the names just set, so that Init can tell r0 to r2 from a name the table lacks.
    ASSERT_TRUE(RoleManager::Instance()->BuildLookups());
    nation->nationMapBattleIndex = {1, 3, 5};
    // The saved map is a position, so a list of three holds 0 to 2 and 7 is outside it. That is
    // also why 2 is kept further down although no entry equals 2.
    nation->curNationMapIndex = 7;
    nation->curNationRole = "无名";
    nation->Init();
    EXPECT_EQ(nation->curNationMapIndex, 1);  // day 7
    EXPECT_EQ(nation->curNationRole, "r1");
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "存档中的全国大赛地图 7 不在表中"));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "存档中的全国大赛角色 \"无名\" 不在角色表中"));
    // Values the tables hold stay.
    nation->curNationMapIndex = 2;
    nation->curNationRole = "r0";
    nation->Init();
    EXPECT_EQ(nation->curNationMapIndex, 2);
    EXPECT_EQ(nation->curNationRole, "r0");
}
