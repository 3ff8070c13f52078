#pragma once
// The rows of the table test over every equipment trait of the shipped workbook. A row
// names a trait, the bag it needs (piece strings "index_level_slots"; the first piece
// is the one looked at; slots count from 0, row-major over the 5 by 7 board), the
// seconds the fight runs, what is looked at then, and what is expected of it: from the
// trait's workbook numbers, or against the same fight without the trait. The rows live
// in two files combined by the one test: trait_rows_cell.cpp (the cells' own sums and
// hooks, the hero's traits and the second-form markers) and trait_rows_active.cpp (the
// active trait effects).
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "battle/player.h"
#include "progression/equip_manager.h"
#include "tests/bag/fight_scene.h"

namespace traittable {

struct TraitFight;

// What a row looks at once its seconds have run.
using Look = std::function<double(TraitFight&)>;

// What the expectation is handed.
struct Seen {
    double with = 0;
    double without = std::numeric_limits<double>::quiet_NaN();  // NaN: no run without
    std::vector<float> p;                                       // the trait's numbers
};
using Expect = std::function<void(const Seen&)>;

struct TraitRow {
    std::string trait;
    std::vector<std::string> pieces;
    std::vector<std::string> also;  // traits taken in both runs
    double seconds = 0;
    Look look;
    Expect expect;
    bool compare = false;  // run the same fight without the trait as well
    float monsterHealth = 1000;
    // Run after the pieces have become cells and the monsters stand, before the seconds.
    std::function<void(TraitFight&)> prepare;
};

// The rows of each file.
std::vector<TraitRow> CellTraitRows();
std::vector<TraitRow> ActiveTraitRows();

// The fight a row runs in: the whole board is the bag, three still monsters of the
// test kind stand at fixed points in front of the hero, and every run starts from
// the same seed.
struct TraitFight : battletest::FightSceneTest {
    static constexpr uint64_t kSeed = 11;
    std::vector<game::BattleEquipCell*> cells;
    std::vector<engine::Ref<game::Enemy>> monsters;
    float monsterHealth = 0;

    void BeforeEnter() override {
        battle->baseBagIndex.clear();
        for (int32_t slot = 0; slot < 35; ++slot) battle->baseBagIndex.push_back(slot);
    }

    game::BattleEquipCell* Cell(size_t i = 0) const {
        return i < cells.size() ? cells[i] : nullptr;
    }
    game::Player* Player() const { return battle->playerTrans->GetComponent<game::Player>(); }

    // The health the monsters have lost, a dead one all of it.
    double Lost() const {
        double lost = 0;
        for (const auto& m : monsters) lost += m ? monsterHealth - m->curHealth : monsterHealth;
        return lost;
    }
    // Runs frames until a monster has lost health (at most the seconds); what they lost.
    double FirstHit(double seconds = 5) {
        for (int f = 0; f < seconds * 60 && Lost() == 0; ++f) Frames(1);
        return Lost();
    }
    // Runs frames until a projectile flies (at most the seconds); it, or null.
    game::FlyEquip* FirstProjectile(double seconds = 5) {
        for (int f = 0; f < seconds * 60 && Flying().empty(); ++f) Frames(1);
        std::vector<game::FlyEquip*> flying = Flying();
        return flying.empty() ? nullptr : flying[0];
    }

    static std::vector<float> Numbers(const std::string& trait) {
        return game::SpecificManager::Instance()->GetSpecificParam(trait);
    }
    static void Take(const std::string& trait) {
        game::BattleExpManager::Existing()->GetEquipSpByName(trait);
    }

    // One run of the row: the traits taken, the bag turned into cells, the monsters
    // placed, the row's preparation, its seconds, then its look.
    double Run(const TraitRow& row, bool withTrait) {
        for (const std::string& trait : row.also) Take(trait);
        if (withTrait) Take(row.trait);
        engine::Random::Seed(kSeed);
        cells = Fight(row.pieces);
        monsterHealth = row.monsterHealth;
        monsters.clear();
        for (engine::Vec3 at : {engine::Vec3{0, 2, 0}, {0.6f, 2.4f, 0}, {-0.6f, 2.4f, 0}})
            monsters.emplace_back(Still(Hero() + at, row.monsterHealth));
        if (row.prepare) row.prepare(*this);
        Seconds(row.seconds);
        return row.look(*this);
    }
};

}  // namespace traittable
