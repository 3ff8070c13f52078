/*
 * Registers the check scenes' controllers with the engine's component registry; this has to run
 * before a scene that names them is loaded.
 */
#include "app/checks/register_checks.h"

#include "app/checks/demo_controller.h"
#include "app/checks/platform_check.h"
#include "app/checks/services_check.h"
#include "engine/scene/fields.h"

namespace app {

void RegisterChecks() {
    using engine::Components;
    Components::Register<DemoController>();
    Components::Register<ServicesCheck>();
    Components::Register<PlatformCheck>();
}

}  // namespace app
