#include "bag/register_bag.h"

#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "engine/scene/fields.h"

namespace game {

void RegisterBag() {
    using engine::Components;
    Components::Register<SpecificManager>();
    Components::Register<BattleExpManager>();
}

}  // namespace game
