// The fight cell: its attack loop's timing, its salvos and fans, its neighbours, its
// national cell buffs, its regeneration and its stop.
#include <cmath>

#include "bag/nation_buff.h"
#include "core/audio_manager.h"
#include "fight_scene.h"
#include "progression/equip_manager.h"

namespace battletest {
namespace {

using game::AttackSnapshot;
using game::BattleEquipCell;
using game::FlyEquip;

// Runs whole fights one 1/60 s frame at a time and judges the cells from outside: by launches,
// lost monster health, sounds played and public state. Tests of the loop let a cell fire by
// itself; tests of one attack stop that loop first and start the attack routine by hand with a
// snapshot they fill in. Events are seen once per frame, so measured times get a tolerance of
// about one frame.
constexpr double kFrame = 1.0 / 60;

struct CellTest : FightSceneTest {
    static float TableCd(int32_t kind, int32_t level) {
        return game::EquipManager::Instance()->GetCd(kind, level);
    }
};

TEST_F(CellTest, ADaggerFiresOnItsCooldownAfterARandomPhaseAndHitsOnEveryShot) {
    // Each entry reads kind, level and slots: 0_1_11-12 is kind 0 at level 1, lying on slots 11
    // and 12.
    std::vector<BattleEquipCell*> cells = Fight({"0_1_11-12"});
    ASSERT_EQ(cells.size(), 1u);
    BattleEquipCell* dagger = cells[0];
    const float cd = TableCd(0, 1);
    ASSERT_NEAR(dagger->GetCd(), cd, 1e-6f);
    game::Enemy* monster = Still(Hero() + Vec3{0, 2, 0});
    const double go = engine::Time::time();
    std::vector<double> launches, hits;
    float health = monster->curHealth;
    while (engine::Time::time() < go + 5 - 1e-9) {
        Frames(1);
        for (int n = LaunchedNow(); n > 0; --n) launches.push_back(engine::Time::time());
        if (monster->curHealth < health) hits.push_back(engine::Time::time());
        health = monster->curHealth;
    }
    // In the latest phase the fifth launch comes 0.5 + 0.4 + 5 cd after go, so this count is
    // certain only for a cooldown up to (5 - 0.9) / 5 = 0.82 s.
    ASSERT_GE(launches.size(), 5u);
    // The first attack between 0.5 + 0.05 cd and 0.5 + cd after go, its shot 0.4 s later.
    const double first = launches[0] - go - 0.4;
    EXPECT_GE(first, 0.5 + 0.05 * cd - kFrame);
    EXPECT_LE(first, 0.5 + cd + kFrame);
    for (size_t i = 1; i < launches.size(); ++i)
        EXPECT_NEAR(launches[i] - launches[i - 1], cd, kFrame + 1e-6) << i;
    // Every shot hits, after the same flight.
    ASSERT_GE(hits.size(), launches.size() - 1);
    // Launch and hit are paired by index, so one missed shot would shift the later pairs and show
    // here. The last shot may still be in flight, which is why one hit fewer is accepted.
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_NEAR(hits[i] - launches[i], hits[0] - launches[0], kFrame + 1e-6) << i;
    EXPECT_LT(monster->curHealth, 1e6f);
    EXPECT_TRUE(dagger->gameObject()->Find("fillRotate")->activeSelf());
}

TEST_F(CellTest, TwoEqualCellsDoNotFireTogether) {
    std::vector<BattleEquipCell*> cells = Fight({"4_1_11", "4_1_13"});
    ASSERT_EQ(cells.size(), 2u);
    Still(Hero() + Vec3{0, 2, 0});
    const std::vector<double> launches = LaunchTimes(2.2);
    ASSERT_GE(launches.size(), 2u);
    // Launches seen in one frame carry the same time, so a gap above half a frame means two
    // different frames.
    EXPECT_GT(launches[1] - launches[0], kFrame / 2);
}

TEST_F(CellTest, ACooldownChangeKeepsTheWaitUnderWayAndAppliesFromTheNextCycle) {
    BattleEquipCell* dagger = Fight({"0_1_11-12"})[0];
    Still(Hero() + Vec3{0, 2, 0});
    const float cd = TableCd(0, 1);
    std::vector<double> launches;
    while (launches.empty()) launches = LaunchTimes(kFrame);
    Seconds(0.1);                // inside the wait of the next cycle
    dagger->turnBuff_speed = 1;  // halves the cooldown
    EXPECT_NEAR(dagger->GetCd(), cd / 2, 1e-6f);
    // Counted from the first launch, the next two are due at cd and 1.5 cd. The wait above has
    // used 0.1 s, so this window leaves 0.15 s to spare.
    const std::vector<double> later = LaunchTimes(cd + cd / 2 + 0.05);
    ASSERT_GE(later.size(), 2u);
    EXPECT_NEAR(later[0] - launches[0], cd, kFrame + 1e-6);
    EXPECT_NEAR(later[1] - later[0], cd / 2, kFrame + 1e-6);
}

TEST_F(CellTest, ASalvoOfTwoShotsOfThreeThenTheNextSalvo) {
    BattleEquipCell* dagger = Fight({"0_1_11-12"})[0];
    // Silences the cell's own loop, so that the launches counted below come from the hand-started
    // routine alone.
    dagger->Stop();
    Still(Hero() + Vec3{0, 2, 0});
    AttackSnapshot shot;
    shot.damage = 1;
    // Three projectiles per fan, and two counts of two that multiply to four fans: 3 * 2 * 2 = 12
    // launches.
    shot.duochongCount = 3;
    shot.lineLianfaCount = 2;
    shot.lianfaCount = 2;
    const double start = engine::Time::time();
    dagger->StartRoutine(dagger->ShootIe(shot));
    std::vector<double> at;
    const std::vector<double> launches = LaunchTimes(1);
    ASSERT_EQ(launches.size(), 12u);
    for (size_t i = 0; i < launches.size(); i += 3) at.push_back(launches[i] - start);
    // A wind-up of 0.4 s, 0.1 s between the two shots of a salvo, and 0.3 s from the start of one
    // salvo to the next.
    const double expected[] = {0.4, 0.5, 0.7, 0.8};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(at[i], expected[i], kFrame + 1e-6) << i;
        EXPECT_EQ(launches[3 * i], launches[3 * i + 2]) << "a fan leaves at once";
    }
}

TEST_F(CellTest, AFanIsTheAimFirstThenAlternatelyOneSixthStepsToEitherSide) {
    const Vec3 d{0, 1, 0};
    // The aim points straight up, so x is the sideways part against 6 forward. The steps are equal
    // in slope, not in angle: x = 1 leans about 9.5 degrees, x = 2 about 18.4.
    auto unit = [](float x) { return FlyEquip::Unit(Vec3{x, 6, 0}); };
    struct Case {
        int32_t n;
        std::vector<Vec3> fan;
    };
    const Case cases[] = {
        {1, {d}},
        {2, {d, unit(1)}},
        {3, {d, unit(1), unit(-1)}},
        {5, {d, unit(1), unit(-1), unit(2), unit(-2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const std::vector<Vec3> fan = BattleEquipCell::FanDirections(d, c.n);
        ASSERT_EQ(fan.size(), c.fan.size());
        for (size_t i = 0; i < fan.size(); ++i) {
            EXPECT_NEAR(fan[i].x, c.fan[i].x, 1e-6f) << i;
            EXPECT_NEAR(fan[i].y, c.fan[i].y, 1e-6f) << i;
        }
    }
    // A vector this short counts as having no direction and gives zero, not a unit vector along x.
    EXPECT_EQ(FlyEquip::Unit({1e-5f, 0, 0}), (Vec3{}));
}

TEST_F(CellTest, ATwoCellPieceFindsItsNeighboursByRaysInCellOrder) {
    // Row 2: dagger on 11-12, hat on 13; row 3: glove, poison, football; row 4: ring,
    // brick, glove.
    std::vector<BattleEquipCell*> cells = Fight(
        {"0_1_11-12", "4_1_13", "5_1_16", "9_1_17", "17_1_18", "18_1_21", "20_1_22", "5_1_23"});
    ASSERT_EQ(cells.size(), 8u);
    auto byKind = [&](int32_t kind, int nth = 0) {
        // nth falls only on a piece of the wanted kind, because && skips the decrement otherwise;
        // nth = 1 would give the second such piece.
        for (BattleEquipCell* c : cells)
            if (c->equipIndex == kind && nth-- == 0) return c;
        return static_cast<BattleEquipCell*>(nullptr);
    };
    BattleEquipCell* dagger = byKind(0);
    auto kinds = [](const std::vector<engine::Ref<BattleEquipCell>>& list) {
        std::vector<int32_t> out;
        for (const auto& c : list) out.push_back(c->equipIndex);
        return out;
    };
    // The first cell's rays first, each in its table order; the piece's own cell never.
    EXPECT_EQ(kinds(dagger->nearEquipList), (std::vector<int32_t>{5, 4, 9}));
    EXPECT_EQ(kinds(dagger->nearEquipList_LeftRight), (std::vector<int32_t>{4}));
    EXPECT_EQ(kinds(dagger->nearEquipList_Hor), (std::vector<int32_t>{4}));
    // The column is followed past the next slot: 11 meets 16 and 21, then 12 meets 17 and 22.
    EXPECT_EQ(kinds(dagger->nearEquipList_Ver), (std::vector<int32_t>{5, 18, 9, 20}));
    EXPECT_EQ(kinds(dagger->nearEquipList_All), (std::vector<int32_t>{4, 5, 9, 17, 18, 20, 5}));
    // A one-cell piece in the middle: right, left, then the column.
    BattleEquipCell* poison = byKind(9);
    EXPECT_EQ(kinds(poison->nearEquipList).size(), 4u);
    EXPECT_EQ(kinds(poison->nearEquipList_LeftRight), (std::vector<int32_t>{17, 5}));
    // Distinct: the dagger above the poison bottle is listed once in its column.
    EXPECT_EQ(kinds(poison->nearEquipList_Ver), (std::vector<int32_t>{0, 20}));
}

TEST_F(CellTest, ANationalBuffUnderTwoCellsOfAPieceCountsOnce) {
    // The buffs are already in the cells' fields when Fight returns, so the tags have to be in
    // place before it. Added per slot instead of per piece, these two would give the dagger 0.4.
    for (int slot : {11, 12}) {
        GameObject* tag = GameObject::Create("nationBuff", Slot(slot)->curBagCube->gameObject());
        auto* buff = tag->AddComponent<game::NationBuff>();
        buff->buffName = "攻击格子";
        buff->buffValue = {0.2f};
    }
    GameObject* speed = GameObject::Create("nationBuff", Slot(13)->curBagCube->gameObject());
    auto* buff = speed->AddComponent<game::NationBuff>();
    buff->buffName = "速度格子";
    buff->buffValue = {0.5f, 9};
    std::vector<BattleEquipCell*> cells = Fight({"0_1_11-12", "4_1_13"});
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_FLOAT_EQ(cells[0]->turnBuff_atk, 0.2f);
    EXPECT_FLOAT_EQ(cells[0]->turnBuff_speed, 0);
    EXPECT_FLOAT_EQ(cells[1]->turnBuff_speed, 0.5f);
    // Speed divides the cooldown by 1 + bonus, here 1.5.
    EXPECT_NEAR(cells[1]->GetCd(), TableCd(4, 1) / 1.5f, 1e-6f);
}

TEST_F(CellTest, AShieldPieceNeverShootsButTicksWithoutTargetsAndWithAttacksOff) {
    // The glove has no attack; the dagger beside it has no monster in range at first.
    std::vector<BattleEquipCell*> cells = Fight({"5_1_11", "0_1_12-13"});
    ASSERT_EQ(cells.size(), 2u);
    const float cd = TableCd(5, 1);
    const int before = Plays("加盾");
    // The first tick comes at the latest 0.5 + cd into the fight and the second one cd later; 0.05
    // s covers the frame steps.
    EXPECT_TRUE(LaunchTimes(0.5 + 2 * cd + 0.05).empty());
    const int ticks = Plays("加盾") - before;
    EXPECT_GE(ticks, 2);
    // Attacks off: a monster in range draws no shot, the shield still ticks.
    battle->playerCouldAttack = false;
    Still(Hero() + Vec3{0, 2, 0});
    EXPECT_TRUE(LaunchTimes(2 * cd).empty());
    EXPECT_GE(Plays("加盾") - before - ticks, 1);
    battle->playerCouldAttack = true;
    // Shots that resume show the monster was in reach, so the silence before came from the switch.
    EXPECT_FALSE(LaunchTimes(2).empty());
}

TEST_F(CellTest, TheThunderStaffStrikesAtItsTargetWithoutProjectiles) {
    BattleEquipCell* staff = Fight({"15_1_12-17-22"})[0];
    ASSERT_EQ(staff->equipIndex, 15);
    staff->Stop();
    game::Enemy* monster = Still(Hero() + Vec3{0.5f, 3, 0});
    AttackSnapshot shot;
    shot.damage = 7;
    shot.crit = 0;
    shot.lianfaCount = 3;
    const double start = engine::Time::time();
    staff->StartRoutine(staff->ShootIe(shot));
    std::vector<double> strikes;
    float health = monster->curHealth;
    // Runs past 0.6 s, when the third strike is due, so that a fourth at 0.7 s would be noticed.
    while (engine::Time::time() < start + 0.8) {
        Frames(1);
        EXPECT_TRUE(Flying().empty());
        if (monster->curHealth < health) {
            EXPECT_FLOAT_EQ(health - monster->curHealth, 7);
            strikes.push_back(engine::Time::time() - start);
            health = monster->curHealth;
        }
    }
    ASSERT_EQ(strikes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(strikes[i], 0.4 + 0.1 * i, kFrame + 1e-6) << i;
    // The strike's look stands at the target for 1.3 s.
    GameObject* look = nullptr;
    for (GameObject* child : battle->bulletParent->children())
        if (child->name.find("bullet15") != std::string::npos && child->activeSelf()) look = child;
    ASSERT_NE(look, nullptr);
    EXPECT_NEAR((look->transform().position() - monster->transform().position()).Length(), 0,
                1e-4f);
    // Three strikes of 7 make 21, so a total above 20 means all three were credited to the staff.
    EXPECT_GT(battle->battle_dmgStateDic->find("落雷杖")->second, 20.f);
    Seconds(1.4);
    EXPECT_FALSE(look->activeSelf());
}

TEST_F(CellTest, AStopHoldsForTheWaveEvenWhenAStormEndsAfterIt) {
    std::vector<BattleEquipCell*> cells = Fight({"0_1_11-12", "4_1_13"});
    BattleEquipCell* dagger = cells[0];
    BattleEquipCell* hat = cells[1];
    Still(Hero() + Vec3{0, 2, 0});
    // A storm pauses the loop and restarts it.
    hat->PauseForStorm();
    EXPECT_FALSE(hat->IsCycling());
    hat->ResumeAfterStorm();
    EXPECT_TRUE(hat->IsCycling());
    // A stop while a storm runs is not undone by the storm's end.
    dagger->PauseForStorm();
    // The stop lands between pause and resume: a resume that only looked at the pause would start
    // the loop again.
    dagger->Stop();
    dagger->ResumeAfterStorm();
    EXPECT_FALSE(dagger->IsCycling());
    // The settlement stops every cell.
    battle->StopEquip();
    EXPECT_FALSE(hat->IsCycling());
    hat->ResumeAfterStorm();
    EXPECT_FALSE(hat->IsCycling());
    // Longer than the 0.4 s wind-up, so a shot already begun at the stop is not mistaken for a new
    // attack.
    Seconds(0.6);
    EXPECT_TRUE(LaunchTimes(3).empty());
}

TEST_F(CellTest, AnUpgradeInTheFightRaisesTheLevelToTheTopAndShowsTheEffect) {
    BattleEquipCell* hat = Fight({"4_3_13"})[0];
    game::Equip* piece = hat->fromEquip.get();
    ASSERT_NE(piece, nullptr);
    hat->UpgradeLevel();
    EXPECT_EQ(hat->GetLevel(), 4);
    // The level is raised on the piece the cell came from as well, so both agree.
    EXPECT_EQ(piece->equipLevel, 4);
    EXPECT_NEAR(hat->GetCd(), TableCd(4, 4), 1e-6f);
    hat->UpgradeLevel();
    EXPECT_EQ(hat->GetLevel(), hat->maxMergeLevel);
    const auto sprite =
        game::EquipManager::Instance()->GetEquipUISprite("魔法帽", hat->GetLevel(), 0);
    EXPECT_EQ(hat->gameObject()->Find("equip")->GetComponent<engine::Image>()->sprite, sprite);
}

}  // namespace
}  // namespace battletest
