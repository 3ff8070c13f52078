#include "platform/register_platform.h"

#include "engine/core/fields.h"
#include "platform/sdk_manager.h"

namespace game {

void RegisterPlatform() {
    engine::Components::Register<SDKManager>();
}

}  // namespace game
