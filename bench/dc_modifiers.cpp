// In a daily battle every hit asks the four attack factors of the day's bonus and every
// spawned monster the four factors of its handicap. Measured on the shipped workbook
// with the all-pieces attack bonus and the monster-health handicap active: one hit's
// four queries plus one spawn's four. Target: at most 0.5 us for the eight, median,
// Release.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "battle/battle_manager.h"
#include "bench/shipped_workbook.h"
#include "core/game_data_manager.h"
#include "economy/dungeon_manager.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace {

// The position of the first entry carrying the id, or -1.
int32_t EntryOf(const std::vector<int32_t>& ids, int32_t id) {
    auto at = std::find(ids.begin(), ids.end(), id);
    return at == ids.end() ? -1 : static_cast<int32_t>(at - ids.begin());
}

void BM_HitAndSpawnModifierQueries(benchmark::State& state) {
    if (!benchsupport::LoadShippedWorkbook(state)) return;
    game::DungeonManager* dc = game::DungeonManager::Instance();
    dc->tempBuffIndex = EntryOf(dc->dcUpBuffIndexList, 5);
    dc->tempDebuffIndex = EntryOf(dc->dcDownBuffIndexList, 6);
    if (dc->tempBuffIndex < 0 || dc->tempDebuffIndex < 0) {
        state.SkipWithError("the shipped workbook lacks modifier 5 or 6");
        return;
    }
    game::BattleManager::Instance()->inDcBattle = true;
    if (dc->GetAllAtkBuff() <= 1 || dc->GetEnemyHpBuff() <= 1) {
        state.SkipWithError("the modifiers are not active");
        return;
    }
    engine::Log::Clear();
    for (auto _ : state) {
        const game::DungeonManager* q = dc;
        float hit =
            q->GetWuliAtkBuff() * q->GetMofaAtkBuff() * q->GetThreeAtkBuff() * q->GetAllAtkBuff();
        float spawn = q->GetEnemyHpBuff() * q->GetEnemyAtkSpeedBuff() * q->GetEnemyAtkBuff() *
                      q->GetEnemyMoveSpeedBuff();
        benchmark::DoNotOptimize(hit);
        benchmark::DoNotOptimize(spawn);
    }
    engine::Engine::Shutdown();
}
BENCHMARK(BM_HitAndSpawnModifierQueries);

}  // namespace

BENCHMARK_MAIN();
