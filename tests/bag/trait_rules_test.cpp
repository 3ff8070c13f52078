// The exact rules of the cells' traits: the dagger's stacks, the rings' reach and
// stacking, the magic and dark hats around a weapon, and the sword's sure crits.
#include <cmath>

#include "bag/equip_trait_table.h"
#include "core/tool_manager.h"
#include "trait_rows.h"

namespace traittable {
namespace {

using engine::Vec3;
using game::BattleEquipCell;

struct TraitRules : TraitFight {
    // The pieces as cells, the traits taken, the cells stopped: only what a test deals
    // counts.
    void Bag(const std::vector<std::string>& pieces, const std::vector<std::string>& traits) {
        for (const std::string& trait : traits) Take(trait);
        cells = Fight(pieces);
        for (BattleEquipCell* c : cells) c->Stop();
    }
    // The damage each hit of the cell did to its monster, the hits dealt in one frame.
    std::vector<float> HitsOf(BattleEquipCell* cell, const std::vector<game::Enemy*>& targets,
                              float damage) {
        std::vector<float> out;
        game::ToolManager::Instance()->Delay(0, [&] {
            for (game::Enemy* e : targets) {
                const float before = e->curHealth;
                e->OnAttack(cell->gameObject(), "匕首", damage, false, 0, false);
                out.push_back(before - e->curHealth);
            }
        });
        Frames(1);
        return out;
    }
};

TEST_F(TraitRules, DaggerStacksGrowOnTheSameMonsterUpToTheCapAndRestartOnAnother) {
    Bag({"0_1_11-12"}, {"匕首越打越疼"});
    const std::vector<float> p = Numbers("匕首越打越疼");  // [per stack, cap]
    const int cap = BattleEquipCell::TraitCount(p[1]);
    ASSERT_GE(cap, 1);
    game::Enemy* a = Still(Hero() + Vec3{0, 2, 0});
    game::Enemy* b = Still(Hero() + Vec3{0.6f, 2.4f, 0});
    // cap + 3 hits on a, one on b, two on a again.
    std::vector<game::Enemy*> targets(static_cast<size_t>(cap + 3), a);
    std::vector<int> stacks;
    for (int k = 0; k < cap + 3; ++k) stacks.push_back(std::min(k, cap));
    targets.insert(targets.end(), {b, a, a});
    stacks.insert(stacks.end(), {0, 0, 1});
    const std::vector<float> hits = HitsOf(cells[0], targets, 10);
    ASSERT_EQ(hits.size(), stacks.size());
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_NEAR(hits[i], 10 * (1 + p[0] * static_cast<float>(stacks[i])), 1e-3f) << i;
    EXPECT_LE(cells[0]->ydytCount, static_cast<float>(cap));
}

TEST_F(TraitRules, AWeaponGetsTheRingsInReachByTheirMergeLevelsLargestOrSummed) {
    const float ring = Numbers("戒指四周暴击")[0];
    struct Case {
        const char* what;
        std::vector<std::string> pieces;  // the dagger first
        std::vector<std::string> traits;
        float rings;  // the bonus in units of the ring's value
    } cases[] = {
        {"one of level 3 beside", {"0_1_12-13", "18_3_11"}, {}, 3},
        {"two beside: the largest", {"0_1_12-13", "18_3_11", "18_2_14"}, {}, 3},
        {"two beside, stacked", {"0_1_12-13", "18_3_11", "18_2_14"}, {"戒指暴击叠加"}, 5},
        {"one above, one below", {"0_1_12-13", "18_1_7", "18_1_17"}, {"戒指暴击叠加"}, 2},
        {"in the row, not beside", {"0_1_12-13", "18_3_10"}, {}, 0},
        {"in the row, row and column", {"0_1_12-13", "18_3_10"}, {"戒指同行列暴击"}, 3},
        {"in the column", {"0_1_12-13", "18_4_33"}, {"戒指同行列暴击"}, 4},
        {"far off: every cell", {"0_1_12-13", "18_2_30"}, {"戒指全体暴击"}, 2},
        {"far off, row and column only", {"0_1_12-13", "18_2_30"}, {"戒指同行列暴击"}, 0},
        {"every cell, stacked",
         {"0_1_12-13", "18_2_30", "18_3_11", "18_1_34"},
         {"戒指全体暴击", "戒指暴击叠加"},
         6},
        // Armour gets nothing from rings.
        {"a glove beside", {"5_1_12", "18_3_11"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Bag(c.pieces, c.traits);
        EXPECT_NEAR(cells[0]->Sp_GetRingCritAdd(), c.rings * ring, 1e-5f);
    }
}

TEST_F(TraitRules, TwoMagicHatsGiveTheFirstHatsBonusTwoDarkHatsBoth) {
    const float magic = Numbers("魔法帽强化魔攻")[0];
    const float dark = Numbers("暗之魔法帽")[1];
    struct Case {
        const char* what;
        std::vector<std::string> pieces;  // the weapon first
        std::vector<std::string> traits;
        float magicHat, darkHat;  // the bonuses expected
    } cases[] = {
        {"a magic weapon between two hats",
         {"7_1_12-17-22", "4_1_11", "4_1_13"},
         {"魔法帽强化魔攻"},
         magic,
         0},
        {"a physical weapon between two hats",
         {"1_1_12-17-22", "4_1_11", "4_1_13"},
         {"魔法帽强化魔攻"},
         0,
         0},
        {"between two dark hats",
         {"1_1_12-17-22", "4_5_11", "4_5_13"},
         {"暗之魔法帽"},
         0,
         2 * dark},
        {"a dark hat below level 5", {"1_1_12-17-22", "4_4_11", "4_5_13"}, {"暗之魔法帽"}, 0, dark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Bag(c.pieces, c.traits);
        EXPECT_NEAR(cells[0]->Sp_GetMagicHatAtkAdd(), c.magicHat, 1e-5f);
        EXPECT_NEAR(cells[0]->Sp_GetDarkHatAtkAdd(), c.darkHat, 1e-5f);
    }
}

TEST_F(TraitRules, AnEarthHatShieldsArmourBesideItAndAlongItsRowEachHatOnce) {
    const float hat = Numbers("地之魔法帽")[0];
    struct Case {
        const char* what;
        std::vector<std::string> pieces;  // the armour first
        std::vector<std::string> traits;
        float hats;
    } cases[] = {
        {"left and right", {"5_1_12", "4_5_11", "4_5_13"}, {"地之魔法帽"}, 2},
        {"above: not left or right", {"5_1_12", "4_5_7"}, {"地之魔法帽"}, 0},
        {"two along the row", {"5_1_12", "4_5_10", "4_5_14"}, {"地之魔法帽"}, 0},
        {"two along the row, row reach",
         {"5_1_12", "4_5_10", "4_5_14"},
         {"地之魔法帽", "地之魔法帽范围强化"},
         2},
        {"beside and with row reach: once",
         {"5_1_12", "4_5_11"},
         {"地之魔法帽", "地之魔法帽范围强化"},
         1},
        {"a hat below level 5", {"5_1_12", "4_4_11"}, {"地之魔法帽"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Bag(c.pieces, c.traits);
        EXPECT_NEAR(cells[0]->Sp_GetEarthHatShieldAdd(), c.hats * hat, 1e-5f);
    }
}

// With "宝剑固定暴击" 4 and "宝剑暴击减次" 1 the sword needs 3: its 4th, 8th and 12th attack
// with a target are sure crits, the others keep the sword's own chance.
TEST_F(TraitRules, TheSwordsFourthEighthAndTwelfthAttacksAreSureCrits) {
    ASSERT_EQ(BattleEquipCell::TraitCount(Numbers("宝剑固定暴击")[0]) -
                  BattleEquipCell::TraitCount(Numbers("宝剑暴击减次")[0]),
              3);
    Take("宝剑固定暴击");
    Take("宝剑暴击减次");
    cells = Fight({"1_1_11-16-21"});
    Still(Hero() + Vec3{0, 2, 0});
    std::vector<float> crits;  // of each attack's projectile
    for (int frame = 0; frame < 60 * 30 && crits.size() < 12; ++frame) {
        Frames(1);
        for (game::FlyEquip* fly : Flying())
            if (fly->moveTime == 0) crits.push_back(fly->crit);
    }
    ASSERT_EQ(crits.size(), 12u);
    for (size_t i = 0; i < crits.size(); ++i)
        if ((i + 1) % 4 == 0)
            EXPECT_EQ(crits[i], 1) << "attack " << i + 1;
        else
            EXPECT_LT(crits[i], 1) << "attack " << i + 1;
}

// A new wind-glove haste replaces the one under way: the first one's end no longer
// clears the value.
TEST_F(TraitRules, ANewHasteRestartsTheHasteUnderWay) {
    Bag({"0_1_11-12"}, {});
    BattleEquipCell* dagger = cells[0];
    dagger->Sp_AddJisuBuff(0.3f, 2);
    Seconds(1.5);
    EXPECT_FLOAT_EQ(dagger->gloveJisuValue, 0.3f);
    dagger->Sp_AddJisuBuff(0.5f, 2);
    Seconds(1);  // past the first haste's end
    EXPECT_FLOAT_EQ(dagger->gloveJisuValue, 0.5f);
    Seconds(1.1);
    EXPECT_EQ(dagger->gloveJisuValue, 0);
}

// A level-5 dark hat's heal tick takes floor(drain x health) of the hero's health,
// past his shield, instead of healing; below level 5 it does not drain.
TEST_F(TraitRules, ADarkHatsTickDrainsTheHerosHealth) {
    const std::vector<float> p = Numbers("暗之魔法帽");
    for (int level : {5, 4}) {
        SCOPED_TRACE(level);
        TearDown();
        SetUp();
        Bag({"4_" + std::to_string(level) + "_11"}, {"暗之魔法帽"});
        game::Player* hero = Player();
        hero->curShield = 50;
        const float before = hero->curHealth;
        cells[0]->ReviveHp();
        const float drained = level == 5 ? std::floor(p[0] * before) : 0.f;
        EXPECT_FLOAT_EQ(hero->curHealth, before - drained);
        EXPECT_EQ(hero->curShield, 50);
    }
}

// A level-5 water sword's kill heals by the damage that reached the monster's health
// past its shield, not by the hit's full damage.
TEST_F(TraitRules, AWaterSwordsKillOfAShieldedMonsterHealsByWhatReachedItsHealth) {
    const float v = Numbers("水之剑")[0];
    struct Case {
        float shield;
        float reached;  // of a hit of 100 on a monster of health 1
    } cases[] = {{0, 100}, {30, 70}, {99, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shield);
        TearDown();
        SetUp();
        Bag({"1_5_11-16-21"}, {"水之剑"});
        game::Player* hero = Player();
        hero->curHealth = hero->GetMaxHealth() / 2;
        const float before = hero->curHealth;
        game::Enemy* monster = Still(Hero() + Vec3{0, 2, 0}, 1);
        monster->curShield = c.shield;
        HitsOf(cells[0], {monster}, 100);
        Seconds(1.2);  // the heal orb's flight
        EXPECT_NEAR(hero->curHealth - before, v * c.reached, 1e-3f);
    }
}

// The gate over the whole trait table: a trait acts only for its own piece index; a
// base trait is on from the start; a taken trait is on at every merge level, a
// second-form one only at merge level 5; a trait that is on hands over at least the
// numbers its effect reads.
TEST_F(TraitRules, EveryTraitActsForItsPieceAndAtItsLevelsOnly) {
    Bag({}, {});
    auto cellOf = [&](int32_t kind, int32_t level) {
        engine::GameObject* o =
            engine::Instantiate(battle->battleEquipCell.get(), battle->battleEquipGrid.get());
        o->SetActive(true);
        auto* cell = o->GetComponent<BattleEquipCell>();
        cell->Init(kind, level, nullptr);
        cell->Stop();
        return cell;
    };
    const game::EquipManager* equips = game::EquipManager::Instance();
    for (const game::EquipTraitRule* rule : game::kEquipTraitRules) {
        if (rule->use == game::TraitUse::Hero || rule->use == game::TraitUse::Marker) continue;
        SCOPED_TRACE(std::string(rule->name));
        BattleEquipCell* four = cellOf(rule->piece, 4);
        BattleEquipCell* five = cellOf(rule->piece, 5);
        BattleEquipCell* other = cellOf(rule->piece == 0 ? 1 : 0, 5);
        const bool base = equips->CheckIsInitSp(std::string(rule->name));
        EXPECT_EQ(five->SpOn(*rule), base);
        Take(std::string(rule->name));
        EXPECT_TRUE(five->SpOn(*rule));
        EXPECT_EQ(four->SpOn(*rule), rule->level == game::TraitLevel::Any);
        EXPECT_FALSE(other->SpOn(*rule));
        EXPECT_EQ(other->SpValue(*rule), 0);
        const auto p = five->SpParams(*rule);
        ASSERT_TRUE(p.has_value());
        EXPECT_GE(p->size(), rule->params);
        if (!p->empty()) {
            EXPECT_EQ(five->SpValue(*rule), (*p)[0]);
        }
        EXPECT_EQ(four->SpParams(*rule).has_value(), rule->level == game::TraitLevel::Any);
    }
}

// Counts taken from workbook numbers: whole numbers, below 0 as 0, never past the cap
// that keeps the attack's sums from wrapping.
TEST(TraitCounts, AreWholeNumbersFromZeroToTheCap) {
    const struct {
        float value;
        int32_t count;
    } cases[] = {{2.9f, 2},
                 {1, 1},
                 {0.99f, 0},
                 {-3, 0},
                 {-0.5f, 0},
                 {std::nanf(""), 0},
                 {1e30f, BattleEquipCell::kMaxTraitCount},
                 {-1e30f, 0}};
    for (const auto& c : cases) EXPECT_EQ(BattleEquipCell::TraitCount(c.value), c.count) << c.value;
}

}  // namespace
}  // namespace traittable
