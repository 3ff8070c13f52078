/*
 * Adds SDKManager to the component types the engine can create.
 */
#include "platform/register_platform.h"

#include "engine/scene/fields.h"
#include "platform/sdk_manager.h"

namespace game {

void RegisterPlatform() {
    engine::Components::Register<SDKManager>();
}

}  // namespace game
