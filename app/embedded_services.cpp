/*
 * Runs the local game services inside the game's process and points the game at them.
 * StartEmbeddedServices first stops what is running, then builds the options from the settings,
 * starts a new instance, gives it a clock and only then publishes its address to GameHost. One
 * static pointer owns the instance, and the other functions go through it, so it is null whenever
 * the services are stopped or failed to start. A system in the Deliver phase keeps the instance's
 * clock in step with the game's.
 */
#include "app/embedded_services.h"

#include <algorithm>
#include <memory>

#include "core/game_host.h"
#include "engine/base/asset_paths.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/io/clock.h"
#include "engine/io/settings.h"
#include "engine/io/time_zone.h"
#include "engine/io/user_data.h"
#include "engine/scene/engine.h"
#include "platform/local_service_keys.h"
#include "services/archive_service.h"
#include "services/game_services.h"

namespace app {
namespace {

constexpr const char* kServiceKeys[] = {"save_service_url",       "tool_service_url",
                                        "game_backend_url",       "login_service_url",
                                        "operations_service_url", "message_service_url"};
constexpr const char* kDatabaseFile = "game_services.db";
// The operations service's codes unless the setting "gift_codes_file" names others.
constexpr const char* kExampleGiftCodes = "data/gift_codes.json";

std::unique_ptr<services::GameServices>& Running() {
    static std::unique_ptr<services::GameServices> s;
    return s;
}

// The services count their delays on the game's real time and answer the time
// service from the game's device clock, read on the main thread once a frame.
void FeedClock() {
    // The system that calls this stays registered after a stop, so it has to cope with no
    // instance.
    if (auto& s = Running())
        s->SetClock(engine::Time::unscaledTime(), engine::Clock::UtcNow().ToUnixMilliseconds());
}

// The game's zone now: the rank service turns its days and weeks where the game does.
int64_t LocalOffsetSeconds() {
    // The offset comes in ticks and leaves in whole seconds: eight hours give 28800. It is taken
    // once for each start.
    int64_t ticks = engine::Clock::UtcNow().ticks();
    return engine::TimeZone::Local().OffsetAtUtc(ticks) / engine::DateTime::kTicksPerSecond;
}

}  // namespace

bool WantsEmbeddedServices() {
    // One blank address is enough, even when the other five are set.
    for (const char* key : kServiceKeys)
        if (engine::Settings::String(key).empty()) return true;
    return false;
}

void StartEmbeddedServices() {
    // Goes first so that the old instance has let go before a new one is given the same database
    // path, and so that each early return below leaves nothing running.
    StopEmbeddedServices();
    if (!WantsEmbeddedServices()) return;
    std::string error;
    // The database lies in this folder, so the folder must exist before the start.
    if (!engine::UserData::EnsureFolder(error)) {
        engine::Log::Error("the local services have no user data folder: " + error);
        return;
    }
    std::string giftCodes = engine::Settings::String("gift_codes_file");
    services::ServicesOptions options{
        .databasePath = engine::UserData::Folder() + "/" + kDatabaseFile,
        .developerPanel = engine::Settings::Bool("developer_panel"),
        .operationsToken = engine::Settings::String("operations_token"),
        .giftCodesPath =
            giftCodes.empty() ? engine::SourceAssets() + "/" + kExampleGiftCodes : giftCodes,
        .messageSigningKey = engine::Settings::String("message_signing_key"),
        .updateSigningKey = engine::Settings::String("update_signing_key"),
        // The delivery folders the build made, or the folder a setting names.
        .cdnFolder =
            engine::Settings::String("content_delivery_folder", engine::BuiltAssets() + "/cdn"),
        .rankSeedPlayers = std::clamp(engine::Settings::Int("rank_seed_players", 300), 0, 100000),
        .zoneOffsetSeconds = LocalOffsetSeconds()};
    auto started = services::GameServices::Start(options);
    if (!started) {
        engine::Log::Error("the local services did not start: " + started.error());
        return;
    }
    Running() = std::move(*started);
    // Load errors are only logged; the services keep running.
    for (const std::string& error : Running()->loadErrors())
        engine::Log::Error("本地服务: " + error);
    // Registered once per process, as each restart would otherwise add another call per frame.
    // FeedClock looks the instance up each time, so it also serves later ones.
    static bool fed = false;
    if (!fed) {
        fed = true;
        engine::Engine::AddSystem(engine::Phase::Deliver, FeedClock);
    }
    // Sets the clock at once, without waiting for the first Deliver phase.
    FeedClock();
    game::GameHost::SetServiceBase(Running()->base());
    engine::Log::Info("本地服务: " + Running()->base());
}

void StopEmbeddedServices() {
    // The address is withdrawn before the instance goes, so GameHost is not left with that of a
    // stopped one. Harmless when nothing runs.
    game::GameHost::SetServiceBase("");
    Running().reset();
}

services::GameServices* EmbeddedServices() {
    // The pointer is borrowed and ends with the next stop or restart, so fetch it again rather
    // than keep it.
    return Running().get();
}

bool SeedEmbeddedArchive(const std::string& json, std::string& error) {
    if (!Running()) {
        error = "the local services are not running (a service address is set)";
        return false;
    }
    // The archive is written straight to the database under this app and user, after the
    // packArchive hook has converted the JSON; error is set only on failure.
    std::string appId = engine::Settings::String("app_id");
    std::string userId = engine::Settings::String(game::local_services::kUnionIdSetting,
                                                  game::local_services::kDefaultUnionId);
    if (!services::StoreArchive(Running()->database(), appId, userId,
                                game::GameHost::Hooks().packArchive(json))) {
        error = "the archive was not stored";
        return false;
    }
    return true;
}

}  // namespace app
