// The game's executable. For now it boots the engine headless, runs one second of
// frames and reports the frame count.
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

int main() {
    engine::SceneManager::CreateScene("Boot");
    for (int i = 0; i < 60; ++i) engine::Engine::RunFrame(1.0 / 60);
    std::printf("engine booted: %lld frames\n", static_cast<long long>(engine::Time::frameCount()));
    engine::Engine::Quit();
    engine::Engine::Shutdown();
    return 0;
}
