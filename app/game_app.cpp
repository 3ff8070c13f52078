#include "app/game_app.h"

#include "app/demo_controller.h"
#include "engine/audio/audio_components.h"
#include "engine/core/engine.h"
#include "engine/core/pool.h"
#include "engine/core/scene.h"
#include "engine/io/clock.h"
#include "engine/io/preferences.h"
#include "engine/io/time_zone.h"
#include "engine/io/user_data.h"
#include "engine/motion/motion_components.h"
#include "engine/physics/physics.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_components.h"

#include <cstdlib>
#include <string>

namespace app {
namespace {

const char* kFirstScene = "demo";

void RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterUiComponents();
    engine::RegisterMotionComponents();
    engine::RegisterAudioComponents();
    engine::RegisterPoolComponents();
    engine::RegisterPhysicsComponents();
    // Pointer presses reach world objects through the physics colliders.
    engine::EventSystem::SetWorldRaycast(
        [](const engine::Ray& ray, engine::GameObject*& hit, float& distance) {
            engine::RaycastHit h;
            if (!engine::Physics::Raycast(ray.origin, ray.direction, h)) return false;
            hit = h.collider->gameObject();
            distance = h.distance;
            return true;
        });
    engine::Components::Register<DemoController>();
}

}  // namespace

bool Boot(const std::string& scene) {
    RegisterAll();
    return engine::SceneManager::LoadScene(scene.empty() ? kFirstScene : scene);
}

void PrepareHeadless() {
    if (!std::getenv("GAME_USER_DATA")) {
        char dir[] = "/tmp/bagbattle-run-XXXXXX";
        if (mkdtemp(dir)) engine::UserData::SetFolder(dir);
    }
    engine::TimeZone::SetLocal(engine::TimeZone::Fixed(8 * 60));
    engine::Clock::UseSteppedClock(
        engine::DateTime::Of(2026, 1, 5, 10, 0, 0, engine::DateKind::Local));
    engine::Preferences::Reload();
    if (!engine::Preferences::HasKey("UserPIPG")) engine::Preferences::SetInt("UserPIPG", 1);
}

void Shutdown() {
    engine::Engine::Quit();
    engine::Engine::Shutdown();
}

}  // namespace app
