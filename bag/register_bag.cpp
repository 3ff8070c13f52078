/*
 * Enters the bag's component types in the engine's registry, one call per type, and keeps no state
 * of its own. It has to run before a scene that uses these types is loaded.
 */
#include "bag/register_bag.h"

#include "bag/bag_cube.h"
#include "bag/bag_cube_kong.h"
#include "bag/bag_move.h"
#include "bag/battle_equip_cell.h"
#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/equip_cube.h"
#include "bag/fly_equip.h"
#include "bag/nation_buff.h"
#include "bag/specific_manager.h"
#include "bag/temp_bag.h"
#include "engine/scene/fields.h"

namespace game {

void RegisterBag() {
    using engine::Components;
    Components::Register<SpecificManager>();
    Components::Register<BattleExpManager>();
    Components::Register<BagCubeKong>();
    Components::Register<BagCube>();
    Components::Register<BagMove>();
    Components::Register<TempBag>();
    Components::Register<BattleEquipShop>();
    Components::Register<Equip>();
    Components::Register<EquipCube>();
    Components::Register<NationBuff>();
    Components::Register<BattleEquipCell>();
    // FlyEquip::Spawn looks this component up on the pooled object and does not add it, so the
    // projectile templates have to carry it already.
    Components::Register<FlyEquip>();
}

}  // namespace game
