// The weighted choice runs for every in-battle shop good, trait offer and random
// fragment, and a reward dictionary is granted at every settlement and box. Measured
// with three and twenty-one weights, and a chapter box of gold, gems and random
// fragments over a catalogue of twenty-one pieces. Targets: at most 1 us per weighted
// choice, 50 us per box granted.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "economy/money_manager.h"
#include "economy/shop_manager.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "progression/equip_manager.h"

namespace {

void Fresh() {
    engine::Engine::Shutdown();
    engine::SceneManager::CreateScene("Bench");
}

void BM_WeightIndex(benchmark::State& state) {
    Fresh();
    game::ShopManager* shop = game::ShopManager::Instance();
    std::vector<float> weights;
    for (int i = 0; i < state.range(0); ++i) weights.push_back(static_cast<float>(1 + i % 5));
    for (auto _ : state) benchmark::DoNotOptimize(shop->GetWeightIndex(weights));
}
BENCHMARK(BM_WeightIndex)->Arg(3)->Arg(21);

void BM_ChapterBox(benchmark::State& state) {
    Fresh();
    game::EquipManager* equip = game::EquipManager::Instance();
    std::vector<std::string> names;
    for (int p = 0; p < 21; ++p) {
        names.push_back("装备" + std::to_string(p));
        equip->nameList.push_back(names.back());
        equip->rateList.push_back(1 + p % 3);
        equip->enableShowList.push_back(true);
        equip->spriteListLv1.push_back("icon");
    }
    if (!equip->BuildLookups()) state.SkipWithError("catalogue");
    equip->Init();
    equip->equipUnlockList.Reset(names);
    game::MoneyManager* money = game::MoneyManager::Instance();
    const game::RewardDic box{
        {"金币", 500}, {"钻石", 20}, {"普通随机碎片", 5}, {"高级随机碎片", 2}};
    for (auto _ : state) benchmark::DoNotOptimize(money->GetRewardFromDic(box, "章节宝箱"));
}
BENCHMARK(BM_ChapterBox);

}  // namespace

BENCHMARK_MAIN();
