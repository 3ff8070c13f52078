// The settlement on the shipped battle screen: the main chapter's reward formula,
// chapter progress, the result pop-up of each mode, the doubled claim and the sweep.
#include "bag/battle_exp_manager.h"
#include "battle/enemy_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "menu/guide_manager.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"
#include "tests/battle/battle_scene.h"

namespace battletest {
namespace {

using game::RewardDic;

// Settles battles on the real battle screen and checks the money granted, the saved progress and
// what the result pop-up shows. SetUp enters mode 0, the main chapter; tests of another mode, or
// of the sweep, first exit that battle and wait for it to be gone. GoldRowOnly fixes the reward
// table so that amounts can be worked out by hand, ShowSettle or ShowRiadPop then fills the
// pop-up, and the helpers read or click it by path. A battle settles once, so a test that needs a
// second settlement rebuilds the whole scene.
struct Settle : BattleSceneTest {
    game::MoneyManager* money = nullptr;
    game::ZhangjieManager* zhangjie = nullptr;
    void SetUp() override {
        BattleSceneTest::SetUp();
        game::GuideManager::Instance()->guideStep = 7;  // past the tutorial
        money = game::MoneyManager::Instance();
        zhangjie = game::ZhangjieManager::Instance();
        Enter(0);
    }
    // Only the gold row pays.
    void GoldRowOnly(std::vector<int32_t> row) {
        // A row holds the first chapter that pays, the chapter step, the base amount and the
        // increment per step. A first chapter of 99 is above the chapters used here, so such a row
        // pays nothing. Row 0 is gold, row 1 meat and row 4 fragments.
        battle->settleRewardParamArr = {
            std::move(row), {99, 1, 0, 0}, {99, 1, 0, 0}, {99, 1, 0, 0}, {99, 1, 0, 0}};
    }
    static GameObject* Pop(const std::string& path) {
        return engine::Find("Canvas/BattleUI/Pop/SettlePop/content/" + path);
    }
    // True when the object and its parents are all active, so a mark inside a hidden panel counts
    // as not shown.
    static bool Shown(const std::string& path) { return Pop(path)->activeInHierarchy(); }
    static std::string Label(const std::string& path) {
        return Pop(path)->GetComponent<engine::Text>()->text();
    }
    // Needs at least one reward in the grid; with nothing earned the grid has no child 0.
    static std::string FirstCellCount() {
        return Pop("scroll/view/grid")
            ->child(0)
            ->Find("count")
            ->GetComponent<engine::Text>()
            ->text();
    }
    // Invokes the event directly instead of sending a pointer press, so a click here says nothing
    // about whether the button is interactable; tests check that flag on its own.
    static void Click(const std::string& path) {
        Pop(path)->GetComponent<engine::Button>()->onClick.Invoke();
        Frames(1);
    }
};

TEST_F(Settle, TheRewardFollowsTheWaveShareAndTheChapterSteps) {
    // The list counts from 0, so index 2 is chapter 3. Ten waves make wave 7 a share of 0.7.
    zhangjie->zhangjieWaveList.at(2) = 10;  // chapter 3
    // In chapter 3 the row {1, 2, 100, 50} is worth 100 + 1 x 50 = 150, and wave 7 of 10 leaves
    // 105. Plunder of 0.2 lifts that to 126 in a battle, while a sweep stays at 105. A step of 0
    // keeps the base of 100, and wave 0 makes the share 0 whatever the row holds.
    const struct {
        const char* what;
        std::vector<int32_t> row;
        int32_t wave;
        float plunder;
        bool sweep;
        int32_t gold;
    } cases[] = {
        // q = (3 - 1) / 2 = 1: floor(1.2 x (0.7 x 150)).
        {"wave 7 of 10 with plunder", {1, 2, 100, 50}, 7, 0.2f, false, 126},
        {"a step of 0 adds no increment", {1, 0, 100, 50}, 10, 0, false, 100},
        {"below the first chapter", {4, 1, 100, 50}, 10, 0, false, 0},
        {"a sweep has no plunder bonus", {1, 2, 100, 50}, 7, 0.2f, true, 105},
        {"wave 0", {1, 1, 100, 50}, 0, 0, false, 0},
    };
    game::BattleExpManager* exp = game::BattleExpManager::Existing();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GoldRowOnly(c.row);
        // The manager lives through the whole loop, so the plunder of one case would otherwise
        // carry over into the next.
        exp->commonBuffDic.clear();
        if (c.plunder > 0) exp->AddCommonBuff("掠夺", c.plunder);
        // GetSettleReward also pays out what it computes, so the balance has to be read before the
        // call.
        const float before = money->goldCount;
        const RewardDic dic = battle->GetSettleReward(3, c.wave, c.sweep);
        EXPECT_EQ(dic.contains("金币") ? dic.at("金币") : 0, c.gold);
        // A reward of 0 leaves no entry at all, rather than an entry with a count of 0.
        EXPECT_EQ(dic.size(), c.gold > 0 ? 1u : 0u);
        EXPECT_FLOAT_EQ(money->goldCount, before + static_cast<float>(c.gold));
    }
}

// Gold, meat, then the fragments by rate, each drawn piece under its own key.
TEST_F(Settle, TheRewardIsGrantedGoldMeatThenFragments) {
    // Chapter 1 with all waves done gives the plain base amounts. They are not always the final
    // counts: the 6 of the meat row becomes 3 meat, and the 3 of the fragment row becomes 6
    // fragments.
    battle->settleRewardParamArr = {
        {1, 1, 10, 0}, {1, 1, 6, 0}, {99, 1, 0, 0}, {99, 1, 0, 0}, {1, 1, 3, 0}};
    const int32_t meat = money->roleMeatCount;
    const RewardDic dic = battle->GetSettleReward(1, zhangjie->GetMaxWave(1), false);
    // Stops the test here if an entry is missing, since the iterator below steps past two of them
    // without checking for the end.
    ASSERT_GE(dic.size(), 3u);
    auto it = dic.begin();
    EXPECT_EQ(it->first, "金币");
    EXPECT_EQ((++it)->first, "肉块");
    EXPECT_EQ(money->roleMeatCount, meat + 3);
    int32_t frags = 0;
    for (++it; it != dic.end(); ++it) {
        EXPECT_NE(it->first.find("[碎片]"), std::string::npos) << it->first;
        // The draw may spread over several pieces, so the sum is fixed but the number of entries
        // is not.
        frags += it->second;
    }
    EXPECT_EQ(frags, 6);
}

TEST_F(Settle, ALossAtWaveThreeRecordsItAndOffersTheDoubledClaim) {
    GoldRowOnly({1, 1, 100, 0});
    battle->doubleSettleCount = 2;
    battle->doubleSettleCountParam = 3;
    const int32_t waves = zhangjie->GetMaxWave(1);
    const float before = money->goldCount;
    battle->ShowSettle(false, 1, 3);
    EXPECT_FALSE(battle->inBattle);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(Shown("fail"));
    EXPECT_FALSE(Shown("win"));
    EXPECT_TRUE(Shown("fail/grid/new"));
    EXPECT_FALSE(Shown("fail/grid/progress"));
    EXPECT_EQ(zhangjie->curZhangjieWave, 3);
    // The wave share is cut down to whole gold, as the cast does here.
    const int32_t gold = static_cast<int32_t>(100.f * 3 / static_cast<float>(waves));
    EXPECT_FLOAT_EQ(money->goldCount, before + static_cast<float>(gold));
    EXPECT_EQ(battle->settleResult.rewardDic.at("金币"), gold);
    EXPECT_TRUE(Shown("btnGrid/adBtn"));
    EXPECT_EQ(Label("btnGrid/adBtn/remain"), "今日剩余次数<color=#3CFF00>2/3</color>");
    EXPECT_TRUE(Pop("btnGrid/adBtn")->GetComponent<engine::Button>()->interactable);
    EXPECT_FALSE(Shown("btnGrid/shareBtn"));
    EXPECT_FALSE(Shown("spAdd"));
    // A second settlement of the same battle does nothing.
    battle->ShowSettle(true, 1, waves);
    EXPECT_EQ(zhangjie->curZhangjieWave, 3);

    Click("btnGrid/adBtn");  // ads are waived here
    EXPECT_EQ(battle->doubleSettleCount, 1);
    // The claim pays the same amount once more on top of the first payment, and the cell then
    // shows the doubled total.
    EXPECT_FLOAT_EQ(money->goldCount, before + 2.f * static_cast<float>(gold));
    EXPECT_EQ(FirstCellCount(), "x" + std::to_string(2 * gold));
    // One claim is left for the day, yet the button goes: a settlement can be doubled once.
    EXPECT_FALSE(Shown("btnGrid/adBtn"));
}

TEST_F(Settle, ProgressMovesOnlyFromTheCurrentChapter) {
    GoldRowOnly({99, 1, 0, 0});
    // level and best are the saved progress, chapter and wave the battle being settled. A wave of
    // -1 stands for the last wave of the chapter. Winning it in chapter 1 at level 1 moves the
    // level to 2 and the best wave back to 0, while the same win at level 2 changes nothing.
    const struct {
        const char* what;
        int32_t level, best, chapter, wave;
        bool win;
        int32_t levelAfter, bestAfter;
        bool newMark;
    } cases[] = {
        {"a new best", 1, 2, 1, 4, false, 1, 4, true},
        {"no better than the best", 1, 4, 1, 3, false, 1, 4, false},
        {"the last wave passes the chapter", 1, 4, 1, -1, true, 2, 0, true},
        {"an earlier chapter never counts", 2, 0, 1, -1, true, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A settled battle ignores a further settlement, so each case gets a new scene, and the
        // reward rows have to be set again after it.
        TearDown();
        SetUp();
        GoldRowOnly({99, 1, 0, 0});
        zhangjie->curZhangjieLevel = c.level;
        zhangjie->curZhangjieWave = c.best;
        const int32_t wave = c.wave < 0 ? zhangjie->GetMaxWave(c.chapter) : c.wave;
        battle->ShowSettle(c.win, c.chapter, wave);
        EXPECT_EQ(zhangjie->curZhangjieLevel, c.levelAfter);
        EXPECT_EQ(zhangjie->curZhangjieWave, c.bestAfter);
        // Reads the mark's own flag, because on a win the panel around it is hidden and the mark
        // would count as not shown even when set.
        EXPECT_EQ(Pop("fail/grid/new")->activeSelf(), c.newMark);
        // Below every row's first chapter: an empty grid, and still a claim to spend.
        EXPECT_EQ(Pop("scroll/view/grid")->childCount(), 0u);
    }
}

// Kept as it is played: with nothing earned the doubled claim grants nothing and
// still spends the day's claim; with no claim left the button stays but is dead.
TEST_F(Settle, TheDoubledClaimIsLiveWhileAClaimIsLeft) {
    GoldRowOnly({99, 1, 0, 0});
    battle->doubleSettleCount = 1;
    battle->ShowSettle(false, 1, 2);
    // Read after the settlement, so the comparison below covers the claim alone.
    const float gold = money->goldCount;
    Click("btnGrid/adBtn");
    EXPECT_EQ(battle->doubleSettleCount, 0);
    EXPECT_FLOAT_EQ(money->goldCount, gold);

    TearDown();
    SetUp();
    battle->doubleSettleCount = 0;
    battle->ShowSettle(false, 1, 2);
    EXPECT_TRUE(Shown("btnGrid/adBtn"));
    EXPECT_FALSE(Pop("btnGrid/adBtn")->GetComponent<engine::Button>()->interactable);
}

TEST_F(Settle, TheGoldChallengeEndsAsAWinWithItsPanel) {
    // SetUp has already entered the main chapter. That battle has to be left, and its exit given
    // time to finish, before another mode can start.
    battle->ExitBattle(nullptr);
    Seconds(1.2);
    Enter(2);
    game::DungeonManager* dungeon = game::DungeonManager::Instance();
    // A score of 57.8 pays 57 gold, the fraction dropped. It stays below the record of 100 and
    // gets no mark, while 9 kills beat the record of 3 and do.
    dungeon->settleGoldJifen = 57.8f;
    dungeon->settleGoldKill = 9;
    dungeon->maxGoldKill = 3;
    dungeon->maxGoldJifen = 100;
    const float before = money->goldCount;
    // Passed in as a loss: the gold challenge turns it into a win.
    battle->ShowSettle(false, 1, 1);
    EXPECT_TRUE(battle->settleResult.isWin);
    EXPECT_TRUE(Shown("win"));
    EXPECT_TRUE(Shown("goldBattle"));
    EXPECT_TRUE(Shown("goldBattle/killNew"));
    EXPECT_FALSE(Shown("goldBattle/goldNew"));
    EXPECT_EQ(Label("goldBattle/enemy"), "9");
    EXPECT_FLOAT_EQ(money->goldCount, before + 57);
    EXPECT_EQ(FirstCellCount(), "x57");
    EXPECT_EQ(dungeon->maxGoldKill, 9);
    EXPECT_FALSE(Shown("btnGrid/adBtn"));
}

// The last wave of the national match is its reward wave: dying in it is a pass.
TEST_F(Settle, TheNationalMatchPassesOnceTheWavesBeforeItsRewardWaveAreDone) {
    battle->ExitBattle(nullptr);
    Seconds(1.2);
    Enter(3);
    game::NationMatchManager* nation = game::NationMatchManager::Instance();
    game::EnemyManager* waves = game::EnemyManager::Instance();
    waves->totalWaveCount = 6;  // as the first wave's start sets it
    nation->nationMaxWave = 1;
    const int32_t count = nation->curNationChallengeCount;
    // With 6 waves in total the sixth is the reward wave, so a loss recorded at wave 5 already
    // passes. It also beats the best wave of 1, which brings up the new mark.
    battle->ShowSettle(false, 1, waves->totalWaveCount - 1);
    EXPECT_TRUE(battle->settleResult.isWin);
    EXPECT_TRUE(Shown("win"));
    EXPECT_TRUE(Shown("nationBattle"));
    EXPECT_TRUE(Shown("nationBattle/new"));
    EXPECT_TRUE(Shown("nationBattle/passRate/arrow/up"));
    EXPECT_EQ(Label("nationBattle/rank"), "加载中");
    EXPECT_EQ(Label("nationBattle/progress"),
              "第" + std::to_string(waves->totalWaveCount - 1) + "波");
    EXPECT_EQ(nation->nationMaxWave, waves->totalWaveCount - 1);
    EXPECT_EQ(nation->curNationChallengeCount, count + 1);
    EXPECT_TRUE(nation->nationHasPass);
    EXPECT_FALSE(Shown("btnGrid/adBtn"));
}

TEST_F(Settle, ReturningLeavesTheBattleAndFliesTheGold) {
    GoldRowOnly({1, 1, 100, 0});
    battle->ShowSettle(true, 1, zhangjie->GetMaxWave(1));
    Click("btnGrid/btn");
    EXPECT_FALSE(battle->settlePop->activeSelf());
    // The pop-up closes on the click itself, but the battle object goes later, during the exit.
    Seconds(1.2);
    EXPECT_EQ(battle->curBattleTrans.get(), nullptr);
    EXPECT_FALSE(battle->inBattle);
}

TEST_F(Settle, ASweepShowsTheFullChapterRewardWithoutProgress) {
    battle->ExitBattle(nullptr);
    Seconds(1.2);
    GoldRowOnly({1, 1, 100, 50});
    // Chapter 2 lies below the current chapter 3, as in a sweep of a chapter already passed. The
    // best wave of 2 must come through unchanged.
    zhangjie->curZhangjieLevel = 3;
    zhangjie->curZhangjieWave = 2;
    battle->doubleSettleCount = 1;
    battle->ShowRiadPop(2, zhangjie->GetMaxWave(2));
    EXPECT_TRUE(battle->settlePop->activeInHierarchy());
    EXPECT_TRUE(Shown("win"));
    EXPECT_FALSE(Shown("spAdd"));
    // One step past chapter 1 adds one increment: 100 + 50 = 150, with the full wave share.
    EXPECT_EQ(battle->settleResult.rewardDic.at("金币"), 150);
    EXPECT_EQ(zhangjie->curZhangjieWave, 2);
    EXPECT_TRUE(Shown("btnGrid/adBtn"));
    Click("btnGrid/adBtn");
    EXPECT_EQ(battle->doubleSettleCount, 0);
    Click("btnGrid/btn");
    EXPECT_FALSE(battle->settlePop->activeSelf());
}

}  // namespace
}  // namespace battletest
