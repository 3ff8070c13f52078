/*
 * Registers only the tool, tip, link and audio components, without the ad, analytics, loading and
 * time managers that RegisterCore adds.
 */
#include "core/register_core_services.h"

#include "core/audio_cell.h"
#include "core/audio_manager.h"
#include "core/tip_pop.h"
#include "core/tmp_link.h"
#include "core/tool_manager.h"
#include "engine/core/fields.h"

namespace game {

void RegisterCoreServices() {
    using engine::Components;
    Components::Register<ToolManager>();
    Components::Register<TipPop>();
    Components::Register<TMPLink>();
    Components::Register<AudioManager>();
    Components::Register<AudioCell>();
}

}  // namespace game
