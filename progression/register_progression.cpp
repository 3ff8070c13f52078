/*
 * Registers the two progression managers as engine components, the equipment manager first and
 * then the role manager.
 */
#include "progression/register_progression.h"

#include "engine/scene/fields.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

void RegisterProgression() {
    using engine::Components;
    Components::Register<EquipManager>();
    Components::Register<RoleManager>();
}

}  // namespace game
