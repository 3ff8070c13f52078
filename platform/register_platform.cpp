#include "platform/register_platform.h"

#include "core/ad_manager.h"
#include "core/ta_manager.h"
#include "engine/core/fields.h"
#include "platform/sdk_manager.h"

namespace game {

void RegisterPlatformComponents() {
    using engine::Components;
    Components::Register<SDKManager>();
    Components::Register<AdManager>();
    Components::Register<TAManager>();
}

}  // namespace game
