#pragma once
// Makes the core services' components creatable from scene files.

namespace game {

void RegisterCoreServices();

}  // namespace game
