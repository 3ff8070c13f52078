#include "app/game_app.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace app {
namespace {

const char* kFirstScene = "demo";

void RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
}

}  // namespace

bool Boot(const std::string& scene) {
    RegisterAll();
    return engine::SceneManager::LoadScene(scene.empty() ? kFirstScene : scene);
}

void Shutdown() {
    engine::Engine::Quit();
    engine::Engine::Shutdown();
}

}  // namespace app
