// The battle asks the equipment catalogue for a piece's attack on every hit, for a
// weighted piece on every shop good and for the trait pools once per battle start.
// Measured on a catalogue of the shipped size (21 pieces, 9 trait slots each, ten
// collection levels) with every piece owned and eight carried. Targets: at most 1 us
// per attack, 5 us per shop pick, 100 us for the three trait pools of a battle start.
#include <benchmark/benchmark.h>

#include <string>

#include "core/singleton.h"
#include "economy/zhangjie_manager.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "progression/equip_manager.h"

namespace {

using game::EquipManager;

constexpr int kPieces = 21;

EquipManager* SetUp() {
    engine::Engine::Shutdown();
    engine::SceneManager::CreateScene("Bench");
    game::ZhangjieManager::Instance()->curZhangjieLevel = 5;  // eight loadout slots
    EquipManager* e = EquipManager::Instance();
    for (int p = 0; p < kPieces; ++p) {
        std::string name = "装备" + std::to_string(p);
        e->nameList.push_back(name);
        e->rateList.push_back(1 + p % 3);
        e->enableShowList.push_back(true);
        e->weightList.push_back(100);
        e->unlockParamList.push_back(0);
        e->baseAtkList.push_back(
            {7, 7.84f, 8.68f, 9.52f, 10.36f, 11.2f, 12.04f, 12.88f, 13.72f, 14.56f});
        e->mergeAtkList.push_back({1, 2.1f, 4.4f, 9, 18});
        e->baseSpecificList.push_back({p % 4 == 0 ? name + "基础" : "无"});
        std::vector<std::string> slots;
        for (int s = 0; s < 9; ++s)
            slots.push_back(s == 4 ? "无" : name + "特性" + std::to_string(s));
        e->specificList.push_back(slots);
        e->specificIsInitSpList.push_back(
            {true, true, false, true, false, false, false, false, false});
        e->specificPostList.push_back(std::vector<std::vector<int32_t>>(9, {0}));
        e->doubleEquipNameList.push_back({"无", "无"});
    }
    e->equipMaxLevel = 10;
    e->specificUnlockLevel = {1, 1, 2, 3, 5, 5, 5, 7, 7};
    e->BuildLookups();
    e->Init();
    for (const std::string& name : e->nameList) e->SetEquipLevel(name, 6);
    e->inSpaceEquipList.Reset({e->nameList.begin(), e->nameList.begin() + 8});
    return e;
}

void BM_AttackOfOneHit(benchmark::State& state) {
    EquipManager* e = SetUp();
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(e->GetAttack(1 + n % 10, n % kPieces, 1 + n % 5));
        ++n;
    }
    engine::Engine::Shutdown();
}
BENCHMARK(BM_AttackOfOneHit);

void BM_ShopPick(benchmark::State& state) {
    EquipManager* e = SetUp();
    for (auto _ : state) benchmark::DoNotOptimize(e->GetEquipIndexByWeight({}, true));
    engine::Engine::Shutdown();
}
BENCHMARK(BM_ShopPick);

void BM_TraitPoolsOfABattleStart(benchmark::State& state) {
    EquipManager* e = SetUp();
    for (auto _ : state) {
        benchmark::DoNotOptimize(e->GetCouldGetEquipSpecific());
        benchmark::DoNotOptimize(e->GetInitEquipSpecific());
        benchmark::DoNotOptimize(e->GetCouldGetEquipSpecificForGoldBattle());
    }
    engine::Engine::Shutdown();
}
BENCHMARK(BM_TraitPoolsOfABattleStart);

}  // namespace

BENCHMARK_MAIN();
