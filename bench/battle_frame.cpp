// One logic frame (everything but drawing) of a stress wave, built through the game's
// own code in the real main scene at 1/60 s: 100 monsters walking down the field and
// being hit, 35 fight cells of every battle kind attacking on their cooldowns, and
// 300 projectiles in flight with their contacts and free-bounce rays. Populations are
// held steady: a monster that reaches the hero goes back to the top, and plain shots
// at random monsters top the projectiles up to 300; every hit shows its damage number
// and the statistics redraw each second. Target: at most 0.5 ms a frame.
// The other cases time the frame's parts on the same scene: the trigger pass alone,
// the target queries and the monsters' damage intake. The last case runs the same
// wave with every cell at merge level 5, every equipment trait taken and the cells
// laid out as the 5 by 7 board, so that the sums walk their neighbours.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_app.h"
#include "bag/battle_equip_cell.h"
#include "bag/battle_exp_manager.h"
#include "bag/fly_equip.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/enemy_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/scene/pool.h"
#include "engine/ui/screen.h"
#include "menu/guide_manager.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr int kMonsters = 100;
constexpr int kCells = 35;
constexpr int kProjectiles = 300;
constexpr double kFrame = 1.0 / 60;
// Every piece kind that becomes a fight cell (the money bag never does).
constexpr int32_t kKinds[] = {0,  1,  2,  3,  4,  5,  7,  8,  9,  10,
                              11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
// Kinds that fly projectiles, for the top-up shots.
constexpr int32_t kShooters[] = {0, 1, 2, 3, 7, 8, 9, 10, 12, 13, 14, 17, 19, 20};

struct StressWave {
    game::BattleManager* battle = nullptr;
    std::vector<engine::Ref<game::Enemy>> monsters;
    Vec3 hero;
    int shot = 0;

    explicit StressWave(bool allTraits = false) {
        engine::Log::SetEcho(false);
        app::Shutdown();
        engine::Screen::SetSize(1080, 2333);
        app::PrepareHeadless();
        engine::Random::Seed(24);
        if (!app::Boot("MainScene")) return;
        Frames(2);
        game::GuideManager::Instance()->guideStep = 7;
        battle = game::BattleManager::Instance();
        battle->EnterBattle(1, false, 0);
        Frames(30);
        game::EnemyManager::Instance()->totalEnemyCount = 1000000;  // the wave never ends
        hero = battle->playerTrans->transform().position();
        GameObject* grid = battle->battleEquipGrid.get();
        battle->battleGrid->SetActive(true);
        if (allTraits)
            for (const std::string& trait : game::SpecificManager::Instance()->equipSpNameList)
                game::BattleExpManager::Existing()->GetEquipSpByName(trait);
        std::vector<game::BattleEquipCell*> cells;
        for (int k = 0; k < kCells; ++k) {
            GameObject* cell = engine::Instantiate(battle->battleEquipCell.get(), grid);
            cell->SetActive(true);
            const int32_t kind = kKinds[static_cast<size_t>(k) % std::size(kKinds)];
            cells.push_back(cell->GetComponent<game::BattleEquipCell>());
            cells.back()->Init(kind, allTraits ? 5 : 1 + k % 4, nullptr);
        }
        if (allTraits) Board(cells);
        for (int m = 0; m < kMonsters; ++m) monsters.emplace_back(Monster(m));
        // The damage statistics redraw every second, as in a fight; every hit shows its
        // floating number.
        battle->StartDmgState();
        for (int i = 0; i < 240; ++i) Step();  // four seconds: every loop under way
    }
    ~StressWave() { app::Shutdown(); }

    // The neighbour lists of cells laid out row by row, five to a row.
    static void Board(const std::vector<game::BattleEquipCell*>& cells) {
        const int n = static_cast<int>(cells.size());
        auto at = [&](int row, int col) -> game::BattleEquipCell* {
            const int k = row * 5 + col;
            return col >= 0 && col < 5 && row >= 0 && k < n ? cells[static_cast<size_t>(k)]
                                                            : nullptr;
        };
        for (int k = 0; k < n; ++k) {
            game::BattleEquipCell* c = cells[static_cast<size_t>(k)];
            const int row = k / 5, col = k % 5;
            auto add = [](auto& list, game::BattleEquipCell* other) {
                if (other) list.emplace_back(other);
            };
            for (auto [dr, dc] : {std::pair{0, 1}, {0, -1}, {1, 0}, {-1, 0}})
                add(c->nearEquipList, at(row + dr, col + dc));
            add(c->nearEquipList_LeftRight, at(row, col + 1));
            add(c->nearEquipList_LeftRight, at(row, col - 1));
            for (int d = 1; d < 5; ++d) add(c->nearEquipList_Hor, at(row, col + d));
            for (int d = 1; d < 5; ++d) add(c->nearEquipList_Hor, at(row, col - d));
            for (int d = 1; d < 7; ++d) add(c->nearEquipList_Ver, at(row + d, col));
            for (int d = 1; d < 7; ++d) add(c->nearEquipList_Ver, at(row - d, col));
            for (game::BattleEquipCell* other : cells)
                if (other != c) add(c->nearEquipList_All, other);
        }
    }

    // The m-th monster of the wave, of one of the first eight kinds.
    game::Enemy* Monster(int m) const {
        auto* waves = game::EnemyManager::Instance();
        const size_t index = static_cast<size_t>(m) % 8;
        GameObject* o =
            engine::Instantiate(waves->enemyArr[index].get(), battle->enemyParent.get());
        o->transform().SetPosition(Top());
        o->SetActive(true);
        game::EnemyInit init;
        init.enemyName = waves->enemyNameList[index];
        init.baseHealth = 1e12f;  // hit, never worn down
        init.atkSpeed = 1;
        init.atkDistance = 1;
        init.baseMoveSpeed = 0.5f;
        auto* enemy = o->GetComponent<game::Enemy>();
        enemy->Init(init);
        return enemy;
    }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(kFrame);
    }

    // A point in the band the monsters walk through, within every piece's range.
    Vec3 Top() const {
        return hero + Vec3{engine::Random::Cosmetic().Range(-1.8f, 1.8f),
                           engine::Random::Cosmetic().Range(2.5f, 4.0f), 0};
    }

    void Hold() {
        // The traits' instant kills take monsters whatever their health: others come.
        for (size_t m = 0; m < monsters.size(); ++m) {
            if (!monsters[m] || monsters[m]->inDeath) monsters[m] = Monster(static_cast<int>(m));
            game::Enemy* e = monsters[m].get();
            if ((e->transform().position() - hero).Length() < 1.5f)
                e->transform().SetPosition(Top());
        }
        int flying = 0;
        for (GameObject* child : battle->bulletParent->children())
            if (auto* fly = child->GetComponent<game::FlyEquip>();
                fly && child->activeSelf() && fly->Flying())
                ++flying;
        for (; flying < kProjectiles; ++flying) {
            const int32_t kind = kShooters[static_cast<size_t>(shot++) % std::size(kShooters)];
            game::Enemy* target = monsters[static_cast<size_t>(shot * 37) % monsters.size()].get();
            const Vec3 dir = game::FlyEquip::Unit(target->transform().position() - hero);
            game::FlyEquip* fly = game::FlyEquip::Spawn(kind, hero, dir);
            if (!fly) break;
            game::FlyEquip::Launch l;
            l.dir = dir;
            l.equipIndex = kind;
            l.damage = 10;
            l.fromName = "压力测试";
            l.crit = 0.2f;
            l.critDmg = 2;
            l.bounceAllCount = kind == 17 ? 999 : 0;
            l.tansheCount = kind == 3 ? 3 : 1;
            fly->Init(l);
        }
    }

    void Step() {
        Hold();
        engine::Engine::RunFrame(kFrame);
    }
};

// One wave at a time: each boots the main scene of its own.
// The wave under way; it ends before main returns, while the engine it runs in is
// still there.
std::unique_ptr<StressWave> wave;

StressWave& Wave(bool allTraits = false) {
    static bool withTraits = false;
    if (!wave || withTraits != allTraits) {
        wave.reset();
        wave = std::make_unique<StressWave>(allTraits);
        withTraits = allTraits;
    }
    return *wave;
}

// Frames of the wave, timed one by one.
void RunFrames(benchmark::State& state, bool allTraits) {
    StressWave& w = Wave(allTraits);
    if (!w.battle) {
        state.SkipWithError("the main scene did not boot");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        w.Step();
        if (++frames % 600 == 0) engine::Log::Clear();
    }
    state.counters["projectiles"] = static_cast<double>(w.battle->bulletParent->childCount());
    state.counters["numbers"] = engine::Pool::InUseCount("DamageText");
}

void BM_StressWaveFrame(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_StressWaveFrame)->Unit(benchmark::kMicrosecond);

// The frame's trigger pass on the same field, with every projectile moved a step so
// that contacts start.
void BM_StressWaveTriggerPass(benchmark::State& state) {
    StressWave& w = Wave();
    if (!w.battle) return;
    for (auto _ : state) {
        state.PauseTiming();
        w.Step();
        state.ResumeTiming();
        engine::Physics::RunTriggerPass();
    }
}
BENCHMARK(BM_StressWaveTriggerPass)->Unit(benchmark::kMicrosecond);

// The targets 35 cells ask for in a frame where each attacks.
void BM_StressWaveTargets(benchmark::State& state) {
    StressWave& w = Wave();
    if (!w.battle) return;
    for (auto _ : state)
        for (int k = 0; k < kCells; ++k)
            benchmark::DoNotOptimize(w.battle->GetTarget(
                kKinds[static_cast<size_t>(k) % std::size(kKinds)], nullptr, ""));
}
BENCHMARK(BM_StressWaveTargets)->Unit(benchmark::kMicrosecond);

// 100 hits through the monsters' one intake, as a busy frame may deal them.
void BM_StressWaveHits(benchmark::State& state) {
    StressWave& w = Wave();
    if (!w.battle) return;
    GameObject* cell = w.battle->battleEquipGrid->child(0);
    for (auto _ : state)
        for (const engine::Ref<game::Enemy>& e : w.monsters)
            if (e) e->OnAttack(cell, "匕首", 1, false, 0, true);
}
BENCHMARK(BM_StressWaveHits)->Unit(benchmark::kMicrosecond);

// The stress wave with every piece at merge level 5 and all its traits on.
void BM_StressWaveFrameAllTraits(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_StressWaveFrameAllTraits)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wave.reset();
    return 0;
}
