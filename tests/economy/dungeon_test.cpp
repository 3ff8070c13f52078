// The special-modes screen's tables: the day rotation of maps and modifiers, the daily
// pop's points bar and buttons, and the red dots, on the shipped prefab.
#include <string>
#include <vector>

#include "economy/dungeon_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/motion/motion_components.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_components.h"
#include "tests/menu/manager_test_support.h"

using namespace game;

namespace {

// Loads the shipped prefabs into a small canvas, wires their nodes into the manager and fills its
// tables by hand. The tests then set counters or the clock, call an update method and read which
// nodes are active.
struct DungeonTest : managertest::ManagerTest {
    DungeonManager* dungeon = nullptr;
    ZhangjieManager* chapters = nullptr;

    void SetUp() override {
        ManagerTest::SetUp();
        // The component types are registered before the scene is added, as the prefabs are built
        // from them.
        engine::RegisterUiComponents();
        engine::RegisterMotionComponents();
        ASSERT_EQ(AddShippedScene(R"([{"name": "Canvas", "size": [1080, 2333], "children": [
                 {"name": "MainTab", "anchor": [0, 0, 1, 1], "size": [0, 0],
                  "children": [{"include": "main/zhangjie_tab.json"}]},
                 {"include": "main/sp_pop.json"}]}])",
                                  "dungeon_test.json"),
                  "");
        chapters = ZhangjieManager::Instance();
        // These paths follow the names in the scene above and in the included prefabs, so a node
        // renamed there has to be renamed here.
        chapters->zhangjieTab = engine::Find("Canvas/MainTab/ZhangjieTab");
        dungeon = DungeonManager::Instance();
        dungeon->dungeonTab = engine::Find("Canvas/SpPop/DungeonTab");
        dungeon->dailyChallengeTrans =
            engine::Find("Canvas/SpPop/DungeonTab/scroll/view/content/dailyChallenge");
        dungeon->goldChallengeTrans =
            engine::Find("Canvas/SpPop/DungeonTab/scroll/view/content/goldChallenge");
        dungeon->dailyChallengePop = engine::Find("Canvas/SpPop/dailyChallengePop");
        // The shipped sheet's shape: four maps, three gold maps, needs 100 to 1000.
        dungeon->dcMapEnterIndex = {1, 2, 3, 4};
        dungeon->goldEnemyInfoList.resize(3);
        dungeon->goldMapEnterIndex = {1, 2, 3};
        // Eight bonuses and seven handicaps give the two rotations different periods. Each value
        // list needs as many entries as its index list, and the 10 that appears twice counts as
        // two places in the rotation.
        dungeon->dcUpBuffIndexList = {1, 2, 3, 4, 5, 11, 12, 14};
        dungeon->dcUpBuffValueList.assign(8, {0.3f});
        dungeon->dcDownBuffIndexList = {6, 7, 8, 9, 10, 10, 13};
        dungeon->dcDownBuffValueList.assign(7, {0.3f, 0.3f});
        dungeon->dcTreasureNeedJifen = {100, 300, 600, 1000};
        dungeon->maxDailyChallengeCount_free = 1;
        // One free try and two by ad make three a day, the total that the red dot cases count
        // against.
        dungeon->maxDailyChallengeCount_ad = 2;
        dungeon->maxGoldChallengeCount_free = 1;
        dungeon->maxGoldChallengeCount_ad = 2;
        // The unlock levels count chapters passed, one less than the current chapter: the daily
        // mode opens in chapter 3 and the gold mode in chapter 4.
        dungeon->dailyChallangeUnlockLevel = 2;
        dungeon->goldChallangeUnlockLevel = 3;
    }
    // Looks at the node's own flag, not at its parents, so a node can count as active inside a
    // hidden pop. A path that finds nothing counts as inactive.
    static bool Active(const std::string& path) {
        engine::GameObject* o = engine::Find("Canvas/" + path);
        return o && o->activeSelf();
    }
};

TEST_F(DungeonTest, TheDayOfTheYearTurnsMapsAndModifiers) {
    // Each expected index is the day of the year plus the offset, modulo the length of its list: 4
    // maps, 3 gold maps, 8 bonuses and 7 handicaps. Day 365 gives 1, 2, 5 and 1. Day 7 gives 3, 1,
    // 7 and 0. The results are positions counted from 0, not the numbers stored in the lists.
    struct Case {
        const char* day;
        int32_t offset;
        int32_t map, gold, bonus, handicap;
    } cases[] = {
        // 31 December of a common year is day 365, and the next 1 January day 1: the
        // daily map is the same two days running.
        {.day = "2025-12-31T12:00:00Z",
         .offset = 0,
         .map = 1,
         .gold = 2,
         .bonus = 5,
         .handicap = 1},
        {.day = "2026-01-01T12:00:00Z",
         .offset = 0,
         .map = 1,
         .gold = 1,
         .bonus = 1,
         .handicap = 1},
        {.day = "2026-01-02T12:00:00Z",
         .offset = 0,
         .map = 2,
         .gold = 2,
         .bonus = 2,
         .handicap = 2},
        {.day = "2026-01-02T12:00:00Z",
         .offset = 1,
         .map = 3,
         .gold = 0,
         .bonus = 3,
         .handicap = 3},
        {.day = "2026-01-07T12:00:00Z",
         .offset = 0,
         .map = 3,
         .gold = 1,
         .bonus = 7,
         .handicap = 0},
    };
    for (const Case& c : cases) {
        SetClock(c.day);
        // The offset shifts the rotation as extra days would: 2 January with offset 1 counts as
        // day 3, so the gold map wraps round to 0.
        dungeon->lunhuanIndex = c.offset;
        dungeon->UpdateDailyChallengePop(false);
        dungeon->UpdateGoldChallengePop();
        EXPECT_EQ(dungeon->curDcMapIndex, c.map) << c.day << " +" << c.offset;
        EXPECT_EQ(dungeon->curGoldMapIndex, c.gold) << c.day << " +" << c.offset;
        EXPECT_EQ(dungeon->GetDcBuffIndex(), c.bonus) << c.day << " +" << c.offset;
        EXPECT_EQ(dungeon->GetDcDebuffIndex(), c.handicap) << c.day << " +" << c.offset;
        // The pop shows the map picture of that map, and only it.
        EXPECT_TRUE(Active("SpPop/dailyChallengePop/bg/map/" + std::to_string(c.map + 1)));
    }
}

TEST_F(DungeonTest, AMapNumberBeyondThePicturesShowsNoneAndWarns) {
    // All four entries are 9, so the outcome is the same on whatever day the clock stands. The
    // pictures are numbered 1 to 4, which leaves 9 without one.
    dungeon->dcMapEnterIndex = {9, 9, 9, 9};
    dungeon->UpdateDailyChallengePop(false);
    for (int m = 1; m <= 4; ++m)
        EXPECT_FALSE(Active("SpPop/dailyChallengePop/bg/map/" + std::to_string(m)));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "每日挑战地图编号 9"));
}

TEST_F(DungeonTest, TheBarRunsFromTheFirstBoxToTheFourth) {
    auto* fill = engine::Find("Canvas/SpPop/dailyChallengePop/reward/fillBg/fill")
                     ->GetComponent<engine::Image>();
    // The fill is (points - 100) / (1000 - 100), held between 0 and 1. For 550 points that is 450
    // / 900 = 0.5, and for 999 it is 899 / 900, about 0.999. The boxes at 300 and 600 do not bend
    // the bar. A dot lights when the points reach its box's need, so 999 leaves the fourth dark
    // and 1000 lights it.
    struct Case {
        int32_t points;
        float fill;
        bool dot1, dot4;
    } cases[] = {{0, 0, false, false},       {100, 0, true, false}, {550, 0.5f, true, false},
                 {999, 0.999f, true, false}, {1000, 1, true, true}, {5000, 1, true, true}};
    for (const Case& c : cases) {
        dungeon->curDcJifen = c.points;
        dungeon->UpdateDailyChallengePop(false);
        EXPECT_NEAR(fill->fillAmount, c.fill, 1e-3) << c.points;
        EXPECT_EQ(Active("SpPop/dailyChallengePop/reward/treasure/1/close/tip"), c.dot1)
            << c.points;
        EXPECT_EQ(Active("SpPop/dailyChallengePop/reward/treasure/4/close/tip"), c.dot4)
            << c.points;
    }
    // A claimed box is open and shows no dot, however many points there are.
    (*dungeon->claimDcRewardState)[0] = true;
    // The points are still 5000 from the last case, enough for every box, so only the claim can
    // have put out the first dot.
    dungeon->UpdateDailyChallengePop(false);
    EXPECT_TRUE(Active("SpPop/dailyChallengePop/reward/treasure/1/open"));
    EXPECT_FALSE(Active("SpPop/dailyChallengePop/reward/treasure/1/close"));
    EXPECT_FALSE(Active("SpPop/dailyChallengePop/reward/treasure/1/close/tip"));
}

TEST_F(DungeonTest, TheButtonsFollowTheTriesAndTheFreeOne) {
    // Three free tries and two by ad.
    dungeon->maxDailyChallengeCount_free = 3;
    dungeon->maxDailyChallengeCount_ad = 2;
    // Exactly one of the three buttons shows in each case. From 3 + 2 = 5 settled tries on it is
    // noBtn, even with the free flag set. Below that the flag decides and not the count: 3 settled
    // tries still show btn while it is true, and addBtn once it is false.
    struct Case {
        int32_t settled;
        bool hasFree;
        bool btn, addBtn, noBtn;
    } cases[] = {
        {.settled = 0, .hasFree = true, .btn = true, .addBtn = false, .noBtn = false},
        // With no free try left the day's first try is still free until it is settled.
        {.settled = 0, .hasFree = false, .btn = false, .addBtn = true, .noBtn = false},
        {.settled = 3, .hasFree = false, .btn = false, .addBtn = true, .noBtn = false},
        {.settled = 3, .hasFree = true, .btn = true, .addBtn = false, .noBtn = false},
        {.settled = 5, .hasFree = true, .btn = false, .addBtn = false, .noBtn = true},
        {.settled = 6, .hasFree = false, .btn = false, .addBtn = false, .noBtn = true},
    };
    for (const Case& c : cases) {
        dungeon->curDailyChallengeCount = c.settled;
        dungeon->hasFreeDcCount = c.hasFree;
        dungeon->UpdateDailyChallengePop(false);
        EXPECT_EQ(Active("SpPop/dailyChallengePop/btn"), c.btn) << c.settled << c.hasFree;
        EXPECT_EQ(Active("SpPop/dailyChallengePop/addBtn"), c.addBtn) << c.settled << c.hasFree;
        EXPECT_EQ(Active("SpPop/dailyChallengePop/noBtn"), c.noBtn) << c.settled << c.hasFree;
    }
}

TEST_F(DungeonTest, RedDotsNeedTheModeOpenAndSomethingToDo) {
    const std::string daily = "SpPop/DungeonTab/scroll/view/content/dailyChallenge/tipGo";
    const std::string gold = "SpPop/DungeonTab/scroll/view/content/goldChallenge/tipGo";
    const std::string tab = "MainTab/ZhangjieTab/btnGrid/dungeonBtn/tip";
    // The daily dot needs the mode unlocked and either a box ready to claim or a try left while
    // some box is still unclaimed. The gold dot needs its mode unlocked and a try left. In chapter
    // 3 two chapters are passed, enough for the daily mode's 2 but not for the gold mode's 3.
    struct Case {
        int32_t chapter;
        int32_t points;  // 100 lights the first box's dot
        bool allClaimed;
        int32_t dailySettled;  // of 3
        int32_t goldSettled;   // of 3
        bool daily, gold;
    } cases[] = {
        // Locked: chapter 2 has passed one chapter, the daily mode needs two.
        {.chapter = 2,
         .points = 100,
         .allClaimed = false,
         .dailySettled = 0,
         .goldSettled = 0,
         .daily = false,
         .gold = false},
        {.chapter = 3,
         .points = 0,
         .allClaimed = false,
         .dailySettled = 0,
         .goldSettled = 0,
         .daily = true,
         .gold = false},
        {.chapter = 4,
         .points = 0,
         .allClaimed = false,
         .dailySettled = 3,
         .goldSettled = 3,
         .daily = false,
         .gold = false},
        // A box to claim lights the dot with no try left.
        {.chapter = 4,
         .points = 100,
         .allClaimed = false,
         .dailySettled = 3,
         .goldSettled = 2,
         .daily = true,
         .gold = true},
        // Every box claimed: tries left are nothing to do.
        {.chapter = 4,
         .points = 1000,
         .allClaimed = true,
         .dailySettled = 0,
         .goldSettled = 0,
         .daily = false,
         .gold = true},
    };
    for (const Case& c : cases) {
        chapters->curZhangjieLevel = c.chapter;
        dungeon->curDcJifen = c.points;
        // Replaces all four claim flags, one for each box, so no claim carries over from the case
        // before.
        dungeon->claimDcRewardState.Reset(std::vector<bool>(4, c.allClaimed));
        dungeon->curDailyChallengeCount = c.dailySettled;
        dungeon->curGoldChallengeCount = c.goldSettled;
        dungeon->UpdateDailyChallengePop(false);
        dungeon->UpdateTip();
        EXPECT_EQ(Active(daily), c.daily) << c.chapter << " " << c.points;
        EXPECT_EQ(Active(gold), c.gold) << c.chapter << " " << c.points;
        // The button that leads to this screen shows a dot when either mode has one, so the player
        // sees it without opening the screen.
        EXPECT_EQ(Active(tab), c.daily || c.gold) << c.chapter << " " << c.points;
    }
}

TEST_F(DungeonTest, ALockedCellSaysWhichChapterOpensIt) {
    // One chapter is passed here, short of both unlock levels. With chapter 3 it is two, which
    // opens the daily cell and leaves the gold one locked.
    chapters->curZhangjieLevel = 2;
    dungeon->UpdateDungeonTab();
    EXPECT_TRUE(Active("SpPop/DungeonTab/scroll/view/content/dailyChallenge/lockGo"));
    EXPECT_TRUE(Active("SpPop/DungeonTab/scroll/view/content/goldChallenge/lockGo"));
    chapters->curZhangjieLevel = 3;
    // The same cells are updated a second time, so the update has to switch a lock off as well as
    // on.
    dungeon->UpdateDungeonTab();
    EXPECT_FALSE(Active("SpPop/DungeonTab/scroll/view/content/dailyChallenge/lockGo"));
    EXPECT_TRUE(Active("SpPop/DungeonTab/scroll/view/content/goldChallenge/lockGo"));
}

}  // namespace
