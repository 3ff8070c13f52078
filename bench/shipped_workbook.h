#pragma once
// A fresh main scene with the shipped workbook loaded, as the start-up loads it; the
// benchmark is skipped with the loader's error when the workbook does not load.
#include <benchmark/benchmark.h>

#include "core/game_data_manager.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"

namespace benchsupport {

inline bool LoadShippedWorkbook(benchmark::State& state) {
    engine::Engine::Shutdown();
    engine::SceneManager::CreateScene("MainScene");
    game::GameDataManager* loader = game::GameDataManager::Instance();
    if (loader->Init()) return true;
    state.SkipWithError(loader->loadError().c_str());
    return false;
}

}  // namespace benchsupport
