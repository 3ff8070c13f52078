// Analytics events are sent from game code on the main thread (a merge in battle, a
// settlement, every currency change of gems), and the desktop's stand-ins append
// each one as a JSON line to a file per service. Measured: one in-battle "merge"
// and one battle-end "stageChallenge" with its lists, each reaching both services.
// Target: at most 0.1 ms per event, so a burst of merges never costs a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "core/ta_manager.h"
#include "engine/io/user_data.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "platform/analytics_service.h"

namespace {

using game::TAManager;

struct Folder {
    std::string path;
    Folder() {
        char dir[] = "/tmp/analytics-bench-XXXXXX";
        path = mkdtemp(dir) ? dir : "/tmp";
        engine::UserData::SetFolder(path);
    }
    ~Folder() {
        engine::Engine::Shutdown();
        engine::UserData::ClearFolder();
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

TAManager* StartedWrapper() {
    engine::Engine::Shutdown();
    engine::SceneManager::CreateScene("Bench");
    TAManager* ta = TAManager::Instance();  // starts the second service
    ta->InitSDK("bench-union-id", "benchaccesstokenbenchaccesstoken");
    return ta;
}

void BM_MergeEvent(benchmark::State& state) {
    Folder folder;
    TAManager* ta = StartedWrapper();
    for (auto _ : state) ta->Merge(4, "长剑", "主线", 6, 3);
}
BENCHMARK(BM_MergeEvent);

void BM_StageChallengeEvent(benchmark::State& state) {
    Folder folder;
    TAManager* ta = StartedWrapper();
    const TAManager::Strings equip = {"0_3_1-2-6", "1_2_8-9", "4_1_13", "7_2_20-21", "12_1_30"};
    const TAManager::Strings traits = {"锋利", "坚固", "短弓散射", "连击"};
    for (auto _ : state)
        ta->StageChallenge(12, 20, true, true, 6, 14, 8, equip, false, 2, 1, traits);
}
BENCHMARK(BM_StageChallengeEvent);

}  // namespace

BENCHMARK_MAIN();
