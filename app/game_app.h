#pragma once
// Starting and stopping the app, shared by the window and the headless driver.
#include <string>

namespace app {

// Registers every scene component type (once) and loads the first scene, or the named one.
bool Boot(const std::string& scene);
// Quits (running the quit hooks) and clears the engine for a new boot.
void Shutdown();

}  // namespace app
