// The waves: the monster table's getters, the spawner's counts, picks and waits, and
// the wave end once per wave on its timeline.
#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "economy/dungeon_manager.h"
#include "enemy_scene.h"
#include "menu/guide_manager.h"
#include "online/nation_match_manager.h"

namespace battletest {
namespace {

using game::Enemy;

struct Waves : EnemySceneTest {
    // The chapter's waves become these.
    void Chapter(std::vector<std::vector<std::string>> list) {
        waves->zhangjieEnemyInfoList[0] = std::move(list);
        waves->waveCount = 1;
    }
    size_t Field() const { return battle->enemyParent->childCount(); }
    // The times (from now) at which the field grew, frame by frame for `seconds`.
    std::vector<double> SpawnTimes(double seconds, size_t from = 0) {
        std::vector<double> out;
        size_t seen = from;
        for (int f = 0; f <= static_cast<int>(seconds * 60); ++f) {
            for (; seen < Field(); ++seen) out.push_back(f / 60.0);
            Frames(1);
        }
        return out;
    }
    // Every wait ends on a frame, so a chain of waits drifts by a few frames.
    static constexpr double kFrames = 6.0 / 60;
};

TEST_F(Waves, TheTableGettersCountFromOneForNamesAndGrowPerLevel) {
    EXPECT_EQ(waves->GetEnemyName(1), waves->enemyNameList[0]);
    battle->enemyHpParam = 1.1f;
    battle->enemyAtkParam = 1.1f;
    const float base = waves->enemyHealthList[0];
    waves->enemyHealthList[0] = 100;
    EXPECT_FLOAT_EQ(waves->GetEnemyHealth(0, 5), 146.41002f);
    EXPECT_LT(waves->GetEnemyHealth(0, 0.5f), 100);
    waves->enemyHealthList[0] = base;
    EXPECT_EQ(waves->chuxianAnima.size(), 39u);
    EXPECT_EQ(waves->moveAnima[20], "shulaimuqianjin");
    EXPECT_EQ(waves->moveAnima[24], "shulaimuqianjin");
    EXPECT_EQ(waves->attackAnima[9], "caoshilaimuidle");
    EXPECT_EQ(waves->attackAnima[15], "xianrenzhangidle");
    EXPECT_FLOAT_EQ(waves->attackTime[38], 1.667f);
}

TEST_F(Waves, AGroupSpawnsAtItsGapsAndTheNextWaitsTheGroupGap) {
    Chapter({{"小野猪Lv1-草史莱姆Lv2_3_1.5_4", "小野猪Lv1_1_1_1"}});
    waves->GenerateEnemy();
    EXPECT_EQ(waves->totalEnemyCount, 4);
    const std::vector<double> at = SpawnTimes(9.5);
    ASSERT_EQ(at.size(), 4u);
    const double want[] = {0, 1.5, 3.0, 8.5};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(at[i], want[i], kFrames) << i;
    for (Enemy* e : battle->GetFieldEnemies()) {
        const bool boar = e->enemyName == "小野猪";
        EXPECT_TRUE(boar || e->enemyName == "草史莱姆");
        EXPECT_FLOAT_EQ(e->enemyLevel, boar ? 1.f : 2.f);
        EXPECT_GE(e->transform().position().x, battle->AreaBoundX("left"));
        EXPECT_LE(e->transform().position().x, battle->AreaBoundX("right"));
    }
}

TEST_F(Waves, TheCountFactorTruncatesOnceAndAGroupOfNoneStillWaits) {
    battle->enemyCountParam = 1.5f;
    Chapter({{"小野猪Lv1_3_0.5_0", "小野猪Lv1_0_1_5", "小野猪Lv1_1_1_1"}});
    waves->GenerateEnemy();
    EXPECT_EQ(waves->totalEnemyCount, 4 + 0 + 1);  // 4.5, 0 and 1.5 truncated
    const std::vector<double> at = SpawnTimes(8);
    ASSERT_EQ(at.size(), 5u);
    EXPECT_NEAR(at[3], 1.5, kFrames);
    EXPECT_NEAR(at[4], 2.0 + 5, kFrames);  // the empty group waited its 5 s
}

TEST_F(Waves, AboveSixtyOnTheFieldTheNextGroupWaitsForRoomWithoutItsGap) {
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 60; ++i)
        crowd.push_back(GameObject::Create("crowd", battle->enemyParent.get()));
    Chapter({{"小野猪Lv1_1_0_100", "小野猪Lv1_1_0_0"}});
    waves->GenerateEnemy();
    ASSERT_EQ(Field(), 61u);
    Seconds(3);
    EXPECT_EQ(Field(), 61u);
    engine::Destroy(crowd[0]);
    const std::vector<double> at = SpawnTimes(3, Field());
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0], 1, kFrames);  // the next 2-s step, at 4 s, not after 100 s
}

TEST_F(Waves, TheDailyChallengeSetsTheLevelWhateverTheGroupSays) {
    game::DungeonManager* dc = game::DungeonManager::Instance();
    battle->inDcBattle = true;
    dc->curDcMapIndex = 0;
    dc->dcEnemyInfoList[0][0] = {"小野猪Lv7_1_1_1"};
    waves->waveCount = 1;
    waves->GenerateEnemy();
    ASSERT_EQ(battle->GetFieldEnemies().size(), 1u);
    const float level = battle->GetFieldEnemies()[0]->enemyLevel;
    EXPECT_FLOAT_EQ(level, dc->GetDcEnemyLevel(1));
    EXPECT_NE(level, 7.f);
}

TEST_F(Waves, TheWaveEndRunsOnceOnItsTimeline) {
    Chapter({{"小野猪Lv1_1_0_0"}, {"小野猪Lv1_1_0_0"}});
    game::BattleEquipShop* shop = game::BattleEquipShop::Instance();
    waves->GenerateEnemy();
    Enemy* last = battle->GetFieldEnemies().at(0);
    const float silver = shop->goldCount;
    last->OnAttack(nullptr, "长剑", 1e6f, false, 0, false);
    EXPECT_EQ(waves->waveCount, 2);
    EXPECT_FALSE(waves->checkCd);
    // A later death in the same wave (a split child, say) changes nothing.
    waves->killEnemyCount += 1;
    waves->CheckNextWave({0, 0, 0});
    EXPECT_EQ(waves->waveCount, 2);

    Seconds(0.6);
    EXPECT_FLOAT_EQ(shop->goldCount, silver);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(shop->goldCount, silver + shop->GetWaveRewardTreasure());
    battle->curBattleTrans->Find("ReadyGo")->SetActive(false);  // as the go step left it
    Seconds(1.8);  // the death effect has gone, the chest is still there
    EXPECT_EQ(battle->bulletParent->childCount(), 1u);
    EXPECT_FALSE(battle->CheckInReady());
    Seconds(0.2);
    EXPECT_EQ(battle->bulletParent->childCount(), 0u);
    EXPECT_TRUE(battle->CheckInReady());  // back to preparation
}

TEST_F(Waves, TheLastWaveClearedSettlesWonHalfASecondLater) {
    Chapter({{"小野猪Lv1_1_0_0"}});
    waves->GenerateEnemy();
    battle->GetFieldEnemies().at(0)->OnAttack(nullptr, "长剑", 1e6f, false, 0, false);
    engine::Log::Clear();
    Seconds(0.4);
    EXPECT_FALSE(Logged("ShowSettle"));
    Seconds(0.2);
    EXPECT_TRUE(Logged("BattleManager.ShowSettle(true, 1, 1)"));
}

TEST_F(Waves, AWavePastTheListSpawnsNothingAndEndsAtOnce) {
    Chapter({{"小野猪Lv1_1_0_0"}});
    waves->waveCount = 3;
    waves->GenerateEnemy();
    EXPECT_EQ(Field(), 0u);
    EXPECT_EQ(waves->waveCount, 4);
    Seconds(0.6);
    EXPECT_TRUE(Logged("BattleManager.ShowSettle(true, 1, 3)"));
}

TEST_F(Waves, OnlyKillsInTheRewardWaveCountForTheNationalMatch) {
    game::NationMatchManager* nation = game::NationMatchManager::Instance();
    battle->inBattle = false;
    battle->inNationBattle = true;
    nation->curNationMapIndex = 0;
    nation->nationEnemyInfoList[0] = {{"小野猪Lv1_1_0_0"}, {"小野猪Lv1_1_0_0"}};
    waves->waveCount = 1;
    const int32_t before = nation->endKillCount;
    waves->GenerateEnemy();
    battle->GetFieldEnemies().at(0)->OnAttack(nullptr, "长剑", 1e6f, false, 0, false);
    EXPECT_EQ(waves->waveCount, 2);  // now on the reward wave
    EXPECT_EQ(nation->endKillCount, before);
    Seconds(3);
    waves->GenerateEnemy();
    battle->GetFieldEnemies().at(0)->OnAttack(nullptr, "长剑", 1e6f, false, 0, false);
    EXPECT_EQ(nation->endKillCount, before + 1);
}

}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

TEST_F(Waves, SkippingAWaveLeavesARunningSpawnerRunning) {
    Chapter({{"小野猪Lv1_3_1_0"}, {"小野猪Lv1_1_0_0"}, {"小野猪Lv1_1_0_0"}});
    waves->GenerateEnemy();
    waves->EnterNextWave();  // the preparation clears the first monster
    EXPECT_EQ(waves->waveCount, 2);
    EXPECT_EQ(waves->GetMaxWave(), 3);
    EXPECT_TRUE(battle->CheckInReady());
    EXPECT_EQ(Field(), 0u);
    EXPECT_EQ(SpawnTimes(2.5).size(), 2u);  // and the group's other two still come
    waves->waveCount = 3;
    waves->EnterNextWave();
    EXPECT_TRUE(Logged("BattleManager.ShowSettle(true, 1, 3)"));
}

TEST_F(Waves, TheGoldChallengeSpawnsAtOnceBelowItsMinimum) {
    game::DungeonManager* gold = game::DungeonManager::Instance();
    battle->inGoldBattle = true;
    gold->curGoldMapIndex = 0;
    gold->goldClgMinEnemyCount = 3;
    gold->goldEnemyInfoList[0] = {{"小野猪Lv1_5_10_0"}};
    waves->waveCount = 1;
    waves->GenerateEnemy();
    const std::vector<double> at = SpawnTimes(11);
    ASSERT_GE(at.size(), 4u);
    EXPECT_LT(at[2], 0.1);                    // three on the next frames, below the minimum
    EXPECT_NEAR(at[3], at[2] + 10, kFrames);  // then the spawn gap
}

}  // namespace
}  // namespace battletest

namespace battletest {
namespace {

struct WaveEnd : Waves {
    // A cleared first wave of two, killed in the national match or the chapter.
    void ClearFirstWave() {
        waves->waveCount = 1;
        waves->GenerateEnemy();
        battle->GetFieldEnemies().at(0)->OnAttack(nullptr, "长剑", 1e6f, false, 0, false);
    }
};

TEST_F(WaveEnd, InterestOfOneOrMoreIsPaidAtOnce) {
    Chapter({{"小野猪Lv1_1_0_0"}, {"小野猪Lv1_1_0_0"}});
    game::BattleEquipShop* shop = game::BattleEquipShop::Instance();
    game::BattleExpManager::Existing()->AddCommonBuff("储蓄", 0.1f);
    shop->goldCount = 50;
    ClearFirstWave();
    EXPECT_FLOAT_EQ(shop->goldCount, 55);
    Chapter({{"小野猪Lv1_1_0_0"}, {"小野猪Lv1_1_0_0"}});
    Seconds(3);
    shop->goldCount = 5;  // 0.5 of interest: none
    ClearFirstWave();
    EXPECT_FLOAT_EQ(shop->goldCount, 5);
}

TEST_F(WaveEnd, TheGemChestDropsOnlyForAWaveThatPaysGems) {
    game::NationMatchManager* nation = game::NationMatchManager::Instance();
    battle->inNationBattle = true;
    nation->curNationMapIndex = 0;
    nation->nationEnemyInfoList[0] = {
        {"小野猪Lv1_1_0_0"}, {"小野猪Lv1_1_0_0"}, {"小野猪Lv1_1_0_0"}};
    nation->nationMaxWave = 0;
    nation->waveRewardDic.clear();
    nation->waveRewardDic.insert(1, 20);
    ClearFirstWave();
    Seconds(1.5);  // the death effect gone: the silver chest and the gem chest
    EXPECT_EQ(battle->bulletParent->childCount(), 2u);
    Seconds(1.5);
    nation->waveRewardDic.clear();
    ClearFirstWave();
    Seconds(1.5);
    EXPECT_EQ(battle->bulletParent->childCount(), 1u);
}

TEST_F(WaveEnd, TheTutorialRestHoldsTheGameAfterTheSecondWave) {
    Chapter({{"小野猪Lv1_1_0_0"}, {"小野猪Lv1_1_0_0"}});
    game::GuideManager* guide = game::GuideManager::Instance();
    guide->guideStep = 2;
    guide->smallStep = 2;
    ClearFirstWave();
    View()->Find("ReadyGo")->SetActive(false);  // as the go step left it
    Seconds(2.1);
    EXPECT_TRUE(guide->At(2, 2));
    Seconds(0.15);
    EXPECT_TRUE(guide->At(3, 1));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    Seconds(2);  // game time stands still: the preparation waits for the skip
    EXPECT_FALSE(battle->CheckInReady());
}

}  // namespace
}  // namespace battletest
