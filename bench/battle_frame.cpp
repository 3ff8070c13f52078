// One logic frame (everything but drawing) of a stress wave, built through the game's
// own code in the real main scene at 1/60 s: 100 monsters walking down the field and
// being hit, 35 fight cells of every battle kind attacking on their cooldowns, and
// 300 projectiles in flight with their contacts and free-bounce rays. Populations are
// held steady: a monster that reaches the hero goes back to the top, and plain shots
// at random monsters top the projectiles up to 300; every hit shows its damage number
// and the statistics redraw each second. Target: at most 0.5 ms a frame.
// The other cases time the frame's parts on the same scene: the trigger pass alone,
// the target queries and the monsters' damage intake.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/game_app.h"
#include "bag/battle_equip_cell.h"
#include "bag/fly_equip.h"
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
    std::vector<game::Enemy*> monsters;
    Vec3 hero;
    int shot = 0;

    StressWave() {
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
        for (int k = 0; k < kCells; ++k) {
            GameObject* cell = engine::Instantiate(battle->battleEquipCell.get(), grid);
            cell->SetActive(true);
            const int32_t kind = kKinds[static_cast<size_t>(k) % std::size(kKinds)];
            cell->GetComponent<game::BattleEquipCell>()->Init(kind, 1 + k % 4, nullptr);
        }
        auto* waves = game::EnemyManager::Instance();
        for (int m = 0; m < kMonsters; ++m) {
            const size_t index = static_cast<size_t>(m) % 8;
            GameObject* o =
                engine::Instantiate(waves->enemyArr[index].get(), battle->enemyParent.get());
            o->transform().SetPosition(Top());
            o->SetActive(true);
            game::EnemyInit init;
            init.enemyName = waves->enemyNameList[index];
            init.baseHealth = 1e12f;  // hit, never killed
            init.atkSpeed = 1;
            init.atkDistance = 1;
            init.baseMoveSpeed = 0.5f;
            auto* enemy = o->GetComponent<game::Enemy>();
            enemy->Init(init);
            monsters.push_back(enemy);
        }
        // The damage statistics redraw every second, as in a fight; every hit shows its
        // floating number.
        battle->StartDmgState();
        for (int i = 0; i < 240; ++i) Step();  // four seconds: every loop under way
    }
    ~StressWave() { app::Shutdown(); }

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(kFrame);
    }

    // A point in the band the monsters walk through, within every piece's range.
    Vec3 Top() const {
        return hero + Vec3{engine::Random::Cosmetic().Range(-1.8f, 1.8f),
                           engine::Random::Cosmetic().Range(2.5f, 4.0f), 0};
    }

    void Hold() {
        for (game::Enemy* e : monsters)
            if ((e->transform().position() - hero).Length() < 1.5f)
                e->transform().SetPosition(Top());
        int flying = 0;
        for (GameObject* child : battle->bulletParent->children())
            if (auto* fly = child->GetComponent<game::FlyEquip>();
                fly && child->activeSelf() && fly->Flying())
                ++flying;
        for (; flying < kProjectiles; ++flying) {
            const int32_t kind = kShooters[static_cast<size_t>(shot++) % std::size(kShooters)];
            game::Enemy* target = monsters[static_cast<size_t>(shot * 37) % monsters.size()];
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

StressWave& Wave() {
    static StressWave wave;
    return wave;
}

void BM_StressWaveFrame(benchmark::State& state) {
    StressWave& w = Wave();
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
        for (game::Enemy* e : w.monsters) e->OnAttack(cell, "匕首", 1, false, 0, true);
}
BENCHMARK(BM_StressWaveHits)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
