#pragma once
// Starting and stopping the app, shared by the window and the headless driver.
#include <nlohmann/json.hpp>
#include <string>

namespace app {

// The game's folder name under the player's data folder (and of its temporary runs).
inline constexpr const char* kAppName = "bagbattle";

// Registers every scene component type (once) and loads the first scene, or the named one.
bool Boot(const std::string& scene);
// The two halves of Boot: what comes before the first scene (the component types, the
// local services with the seeded archive), then the first scene, or the named one.
void StartServices();
bool OpenFirstScene(const std::string& scene);
// The player's archive in the local services holds this field at the next boot (no
// archive unless one is seeded); false with a message when the record has no such
// field or the value does not fit.
bool SeedRecordField(const std::string& key, const nlohmann::ordered_json& value,
                     std::string& error);

// The next Boot of the main scene starts on the record of a player past the tutorial
// battle and the loadout guide, whose first screen is the menu (headless runs that
// play from the menu; a fresh record would start the tutorial battle).
void UsePlayerPastTutorial();

// Quits (running the quit hooks) and clears the engine for a new boot.
void Shutdown();
// What a headless run starts from, whatever the host: a user data folder of its
// own in the temporary folder (unless GAME_USER_DATA names one), the stepped clock
// at 2026-01-05T10:00:00 in +08:00, and the privacy agreement given.
void PrepareHeadless();
// Shuts down at the end of a headless run and removes the user data folder that
// PrepareHeadless made.
void FinishHeadless();

}  // namespace app
