#pragma once
// Starting and stopping the app, shared by the window and the headless driver.
#include <string>

namespace app {

// Registers every scene component type (once) and loads the first scene, or the named one.
bool Boot(const std::string& scene);
// Quits (running the quit hooks) and clears the engine for a new boot.
void Shutdown();
// What a headless run starts from, whatever the host: a user data folder of its
// own (unless GAME_USER_DATA names one), the stepped clock at 2026-01-05T10:00:00
// in +08:00, and the privacy agreement given.
void PrepareHeadless();

}  // namespace app
