// The start-up's configuration load, from the bytes of the shipped game workbook to
// every manager's filled tables: the workbook opened, the fourteen loaders run, the
// receivers' name maps and derived tables built. Target: under 30 ms, Release.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/game_data_config.h"
#include "core/game_data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace {

void BM_LoadShippedWorkbook(benchmark::State& state) {
    engine::Engine::Shutdown();
    engine::SceneManager::CreateScene("MainScene");
    const std::string path = game::GameDataConfig::BuiltFolder() + "/GameData_fuli.xlsx";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto config = std::make_shared<game::GameDataConfig>();
    config->GameData_fuli = bytes.str();
    config->gameDataFuliPath = path;
    game::GameDataManager* loader = game::GameDataManager::Instance();
    loader->Config = config;
    for (auto _ : state) {
        if (!loader->Init()) {
            state.SkipWithError(loader->loadError().c_str());
            break;
        }
        engine::Log::Clear();
    }
    state.counters["bytes"] = static_cast<double>(config->GameData_fuli.size());
    engine::Engine::Shutdown();
}
BENCHMARK(BM_LoadShippedWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
