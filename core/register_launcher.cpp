/*
 * Registers the launcher's three component types, which must happen before a scene using them
 * loads.
 */
#include "core/register_launcher.h"

#include "core/game_start_manager.h"
#include "core/load_assets.h"
#include "core/load_dll.h"
#include "engine/scene/fields.h"

namespace game {

void RegisterLauncher() {
    using engine::Components;
    Components::Register<LoadAssets>();
    Components::Register<LoadDll>();
    Components::Register<GameStartManager>();
}

}  // namespace game
