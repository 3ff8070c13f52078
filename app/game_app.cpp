#include "app/game_app.h"

#include "app/embedded_services.h"
#include "core/game_host.h"
#include "core/register_launcher.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_components.h"
#include "engine/base/asset_paths.h"
#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "engine/io/content_package.h"
#include "engine/io/preferences.h"
#include "engine/io/time_zone.h"
#include "engine/io/user_data.h"
#include "engine/motion/motion_components.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/scene/pool.h"
#include "engine/scene/scene.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_components.h"
#include "platform/register_platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace app {
namespace {

const char* kFirstScene = "Scenes_Launcher";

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
    engine::AudioClipLibrary::SetFolder(engine::BuiltAssets() + "/audio");
    game::RegisterPlatform();
    game::RegisterLauncher();
    // The game's own components: those of the copy linked into the executable until
    // the launcher loads the code module.
    game::GameHost::Use(game::ThisCopysHooks());
}

}  // namespace

nlohmann::ordered_json& SeededFields() {
    static nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    return fields;
}

bool SeedRecordField(const std::string& key, const nlohmann::ordered_json& value,
                     std::string& error) {
    nlohmann::ordered_json trial = SeededFields();
    trial[key] = value;
    if (!game::GameHost::Hooks().checkRecordField(key, trial.dump(), error)) return false;
    SeededFields() = std::move(trial);
    return true;
}

void StartServices() {
    RegisterAll();
    StartEmbeddedServices();
    // The seeded record becomes the player's archive, which the login pulls.
    if (!SeededFields().empty()) {
        std::string json = game::GameHost::Hooks().recordJson(SeededFields().dump());
        std::string error;
        if (!SeedEmbeddedArchive(json, error)) engine::Log::Error("record: " + error);
        SeededFields() = nlohmann::ordered_json::object();
    }
}

bool OpenFirstScene(const std::string& scene) {
    return engine::SceneManager::LoadScene(scene.empty() ? kFirstScene : scene);
}

bool Boot(const std::string& scene) {
    StartServices();
    return OpenFirstScene(scene);
}

void UsePlayerPastTutorial() {
    game::GameHost::Hooks().usePlayerPastTutorial();
}

namespace {
// The user data folder a headless run made for itself ("" when it was given one).
std::string& OwnUserData() {
    static std::string folder;
    return folder;
}
}  // namespace

void PrepareHeadless() {
    if (!std::getenv("GAME_USER_DATA") && OwnUserData().empty()) {
        std::error_code ec;
        std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
        std::string dir =
            (ec ? std::filesystem::path("/tmp") : temp) / (std::string(kAppName) + "-run-XXXXXX");
        if (mkdtemp(dir.data())) {
            OwnUserData() = dir;
            engine::UserData::SetFolder(dir);
        } else {
            engine::Log::Error("cannot make a user data folder " + dir + ": " +
                               std::strerror(errno));
        }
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
    // The next boot starts from the launcher again, with no package set up.
    engine::ContentPackages::Clear();
    StopEmbeddedServices();
}

void FinishHeadless() {
    Shutdown();
    if (OwnUserData().empty()) return;
    // It holds a stored login and the local services' files: nothing may outlive the run.
    std::error_code ec;
    std::filesystem::remove_all(OwnUserData(), ec);
    engine::UserData::ClearFolder();
    OwnUserData().clear();
}

}  // namespace app
