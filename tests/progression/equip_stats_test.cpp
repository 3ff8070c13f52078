// The battle numbers of shipped pieces, against values worked out by hand from the
// workbook in single precision (each product rounded to float, as the battle gets it).
#include "bag/battle_exp_manager.h"
#include "battle/battle_manager.h"
#include "economy/dungeon_manager.h"
#include "progression/equip_manager.h"
#include "tests/menu/manager_test_support.h"
#include "tests/progression/shipped_equipment.h"

using game::EquipManager;

namespace {

struct EquipStatsTest : managertest::ManagerTest {
    EquipManager* equip = nullptr;
    void SetUp() override {
        ManagerTest::SetUp();
        ASSERT_TRUE(equiptest::LoadShippedWorkbook());
        equip = EquipManager::Instance();
    }
};

using LevelStat = float (EquipManager::*)(int32_t, int32_t, int32_t) const;
using StageStat = float (EquipManager::*)(int32_t, int32_t) const;
using PieceStat = float (EquipManager::*)(int32_t) const;

}  // namespace

TEST_F(EquipStatsTest, NumbersByCollectionLevelAndMergeStage) {
    struct Case {
        const char* what;
        LevelStat stat;
        int level, piece, stage;
        float expected;
    } cases[] = {
        // Levels 0 and 1 both read the first per-level entry.
        {"匕首攻击 L0", &EquipManager::GetAttack, 0, 0, 1, 7},
        {"匕首攻击 L1", &EquipManager::GetAttack, 1, 0, 1, 7},
        {"匕首攻击 L2 合4", &EquipManager::GetAttack, 2, 0, 4, 70.56f},
        {"长剑攻击 L3 合3", &EquipManager::GetAttack, 3, 1, 3, 87.296005f},
        {"弓箭攻击 L5 合2", &EquipManager::GetAttack, 5, 2, 2, 27.971998f},
        {"魔法帽攻击 L10 合5", &EquipManager::GetAttack, 10, 4, 5, 224.63998f},
        {"手套攻击", &EquipManager::GetAttack, 4, 5, 3, 0},
        {"长剑生命 L2 合2", &EquipManager::GetHp, 2, 1, 2, 55},
        {"忍者镖生命 L7 合4", &EquipManager::GetHp, 7, 3, 4, 102.4f},
        {"魔法帽固定回血 L6 合3", &EquipManager::GetHpReviveConst, 6, 4, 3, 16.8f},
        {"手套固定回盾 L9 合2", &EquipManager::GetShieldReviveConst, 9, 5, 2, 16.4f},
        {"手套百分比回盾 L4 合4", &EquipManager::GetShieldRevivePercent, 4, 5, 4, 0.024999999f},
        {"手套百分比回血", &EquipManager::GetHpRevivePercent, 4, 5, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ((equip->*c.stat)(c.level, c.piece, c.stage), c.expected) << c.what;

    struct StageCase {
        const char* what;
        StageStat stat;
        int piece, stage;
        float expected;
    } stageCases[] = {
        {"长剑间隔 合3", &EquipManager::GetCd, 1, 3, 1.26f},
        {"魔法帽间隔 合5", &EquipManager::GetCd, 4, 5, 0.96000004f},
        {"匕首间隔 合2", &EquipManager::GetCd, 0, 2, 0.76f},
        {"钱袋银币 合3", &EquipManager::GetGoldRevive, 6, 3, 32},
    };
    for (const StageCase& c : stageCases)
        EXPECT_EQ((equip->*c.stat)(c.piece, c.stage), c.expected) << c.what;

    struct PieceCase {
        const char* what;
        PieceStat stat;
        int piece;
        float expected;
    } pieceCases[] = {
        {"弓箭射程", &EquipManager::GetDistance, 2, 8.024692f},
        {"匕首飞行速度", &EquipManager::GetFlySpeed, 0, 9.876543f},
        {"匕首暴击", &EquipManager::GetCrit, 0, 0.1f},
        {"长剑暴伤", &EquipManager::GetCritDmg, 1, 1.8f},
        {"弓箭飞行距离", &EquipManager::GetFlyDistance, 2, 12},
        {"匕首伤害半径", &EquipManager::GetRandom, 0, 0},
    };
    for (const PieceCase& c : pieceCases)
        EXPECT_EQ((equip->*c.stat)(c.piece), c.expected) << c.what;
    EXPECT_EQ(equip->GetAimType(3), "随机目标");
}

TEST_F(EquipStatsTest, TheDailyChallengesSilverModifierPaysOnlyTheMoneyBag) {
    auto* battle = game::BattleManager::Instance();
    auto* dungeon = game::DungeonManager::Instance();
    battle->inDcBattle = true;
    dungeon->dcUpBuffIndexList = {14};
    dungeon->dcUpBuffValueList = {{0.5f}};
    dungeon->tempBuffIndex = 0;
    EXPECT_EQ(equip->GetGoldRevive(6, 3), 48.f);
    // Any other piece ignores it: the glove pays no silver, the sword keeps its cooldown.
    EXPECT_EQ(equip->GetGoldRevive(5, 3), 0.f);
    EXPECT_EQ(equip->GetCd(1, 3), 1.26f);
}

TEST_F(EquipStatsTest, ANationalBattleFightsEveryPieceAtTheTopLevel) {
    equip->Init();
    equip->SetEquipLevel("匕首", 3);
    game::BattleManager::Instance()->inNationBattle = true;
    for (const char* name : {"匕首", "落雷杖", "钱袋"}) EXPECT_EQ(equip->GetEquipLevel(name), 10);
    game::BattleManager::Instance()->inNationBattle = false;
    EXPECT_EQ(equip->GetEquipLevel("匕首"), 3);
    EXPECT_EQ(equip->GetEquipLevel("落雷杖"), 0);  // shown, not owned
    EXPECT_EQ(equip->GetEquipLevel("钱袋"), 1);    // hidden: fights at level 1
}

// Attack and health read the battle's common traits: 匕首 at level 1, stage 1 has
// attack 7 and 长剑 at level 2, stage 2 health 55 (see the table above).
TEST_F(EquipStatsTest, AttackAndHealthReadTheBattlesCommonTraits) {
    auto* battle = engine::GameObject::Create("expBar")->AddComponent<game::BattleExpManager>();
    battle->AddCommonBuff("锋利", 0.5f);
    battle->AddCommonBuff("坚固", 0.2f);
    EXPECT_EQ(equip->GetAttack(1, 0, 1), 10.5f);
    EXPECT_EQ(equip->GetHp(2, 1, 2), 66.f);
}

// Outside a battle there is no battle trait state to read; asking must not make one,
// or it would outlive the scene and stand in for the next battle's own.
TEST_F(EquipStatsTest, TheFormulasOutsideABattleMakeNoBattleTraitState) {
    EXPECT_EQ(equip->GetAttack(1, 0, 1), 7.f);
    EXPECT_EQ(equip->GetHp(2, 1, 2), 55.f);
    EXPECT_EQ(game::BattleExpManager::Existing(), nullptr);
    for (const engine::GameObject* root : engine::SceneManager::PersistentScene()->roots)
        EXPECT_NE(root->name, "(singleton) BattleExpManager");
}
