// The monster table: kinds by name, and the chapters' wave lists taken at load time.
#include "battle/enemy_manager.h"

#include <gtest/gtest.h>

#include "economy/zhangjie_manager.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

using namespace game;

namespace {

// Loads small monster tables into EnemyManager and checks the name lookup and what a refused table
// leaves behind. Each test starts on a new engine and an empty scene, so nothing from an earlier
// load remains. Load fills the columns with plain values, since only the names differ between the
// tests.
struct MonsterTable : ::testing::Test {
    void SetUp() override {
        engine::Engine::Shutdown();
        engine::SceneManager::CreateScene("MainScene");
    }
    void TearDown() override { engine::Engine::Shutdown(); }

    static bool Load(std::vector<std::string> names) {
        // Counted before the names are moved into the table below, which may leave the vector
        // empty; the other columns must have this same length.
        const size_t n = names.size();
        const std::vector<float> f(n, 1);
        const std::vector<int32_t> i(n, 0);
        EnemyTable t{std::move(names),
                     f,
                     f,
                     f,
                     f,
                     f,
                     i,
                     i,
                     std::vector<std::vector<std::string>>(n, {"无"}),
                     std::vector<std::vector<std::vector<float>>>(n, {{0}}),
                     f,
                     f,
                     i,
                     0.7f,
                     "雪人[1]"};
        return EnemyManager::Instance()->InitData(std::move(t));
    }
};

TEST_F(MonsterTable, NamesIndexTheKindsAndTheChapterWavesAreTaken) {
    // The chapter's waves have to be in place before the load, because InitData takes them from
    // ZhangjieManager while it runs.
    ZhangjieManager::Instance()->zhangjieEnemyInfoList = {{{"小野猪Lv1_7_1.95_3"}}};
    ASSERT_TRUE(Load({"小野猪", "草史莱姆"}));
    const EnemyManager& e = *EnemyManager::Instance();
    EXPECT_EQ(e.GetEnemyIndex("草史莱姆"), 1);
    EXPECT_EQ(e.GetEnemyIndex("野猪王"), -1);
    EXPECT_EQ(e.zhangjieEnemyInfoList, ZhangjieManager::Instance()->zhangjieEnemyInfoList);
    EXPECT_FLOAT_EQ(e.bossJituiReduceValue, 0.7f);
    EXPECT_EQ(e.xuerenSkillDes, "雪人[1]");
}

TEST_F(MonsterTable, ARepeatedMonsterNameKeepsNothing) {
    EXPECT_FALSE(Load({"小野猪", "草史莱姆", "小野猪"}));
    // The repeat comes last, after two good names, yet not even those are kept, and the lookup
    // answers -1 as for an unknown monster.
    EXPECT_TRUE(EnemyManager::Instance()->enemyNameList.empty());
    EXPECT_EQ(EnemyManager::Instance()->GetEnemyIndex("小野猪"), -1);
}

}  // namespace
