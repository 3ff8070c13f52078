// Every attack, hit and cooldown of every piece asks the trait gate for several
// traits. Measured on the shipped catalogue with 20 traits taken in the battle, over
// a mix of base traits (on), taken traits (on) and traits never taken (off), each
// asked by its own piece kind. Target: at most 0.2 us per call, median, Release.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "battle/player.h"
#include "bench/shipped_workbook.h"
#include "core/game_data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "progression/equip_manager.h"

namespace {

constexpr size_t kTaken = 20;

struct Question {
    int32_t equipIndex;
    std::string spName;
};

// Base traits, slot traits taken (the first kTaken), and slot traits never taken, in
// turn, each with the index of the piece kind that owns it.
std::vector<Question> AskedTraits(game::BattleExpManager& battle) {
    const game::EquipManager& equip = *game::EquipManager::Instance();
    std::vector<Question> base, taken, untaken;
    for (size_t p = 0; p < equip.nameList.size(); ++p) {
        const auto index = static_cast<int32_t>(p);
        for (const std::string& name : equip.baseSpecificList[p])
            if (name != "无") base.push_back({index, name});
        for (const std::string& name : equip.specificList[p]) {
            if (name == "无") continue;
            if (taken.size() < kTaken && p % 2 == 0) {
                battle.GetEquipSpByName(name);
                taken.push_back({index, name});
            } else {
                untaken.push_back({index, name});
            }
        }
    }
    std::vector<Question> mix;
    for (size_t i = 0; i < kTaken; ++i) {
        mix.push_back(base[i % base.size()]);
        mix.push_back(taken[i]);
        mix.push_back(untaken[(i * 7) % untaken.size()]);
    }
    return mix;
}

void BM_TraitGateValue(benchmark::State& state) {
    if (!benchsupport::LoadShippedWorkbook(state)) return;
    auto* battle = engine::GameObject::Create("expBar")->AddComponent<game::BattleExpManager>();
    battle->curEquipSpPool.assign(game::SpecificManager::Instance()->equipSpNameList.size(), 10);
    const std::vector<Question> mix = AskedTraits(*battle);
    if (battle->selectName.size() != kTaken) {
        state.SkipWithError("the battle did not take 20 traits");
        return;
    }
    const game::Player* hero = engine::GameObject::Create("player")->AddComponent<game::Player>();
    engine::Log::Clear();
    size_t n = 0;
    for (auto _ : state) {
        const Question& q = mix[n];
        benchmark::DoNotOptimize(hero->Sp_GetSpValue(q.equipIndex, q.spName, q.equipIndex));
        n = n + 1 == mix.size() ? 0 : n + 1;
    }
    engine::Engine::Shutdown();
}
BENCHMARK(BM_TraitGateValue)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
