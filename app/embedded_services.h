#pragma once
// The local game services inside the game: started at boot when a game-service
// address setting is left empty, on 127.0.0.1 on a free port, with their database in
// the user data folder; stopped at shutdown.
#include <nlohmann/json.hpp>
#include <string>

namespace services {
class GameServices;
}

namespace app {

// Whether any game-service address is left empty.
bool WantsEmbeddedServices();
// Starts them (a failure is logged and leaves the game without services).
void StartEmbeddedServices();
void StopEmbeddedServices();
// The running services, or null.
services::GameServices* EmbeddedServices();
// Stores the signed archive of a record's JSON as the player's, as a push would.
bool SeedEmbeddedArchive(const std::string& json, std::string& error);

}  // namespace app
