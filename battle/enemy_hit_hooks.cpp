#include "battle/enemy_hit_hooks.h"

#include "bag/battle_equip_cell.h"
#include "engine/scene/game_object.h"

namespace game {

EnemyHitHooks::EnemyHitHooks(engine::GameObject* target)
    : cell_(target ? target->GetComponent<BattleEquipCell>() : nullptr) {}

bool EnemyHitHooks::CheckIsPhysicalWeapon() const {
    return cell_ && cell_->CheckIsPhysicalWeapon();
}

bool EnemyHitHooks::CheckIsMagicWeapon() const {
    return cell_ && cell_->CheckIsMagicWeapon();
}

}  // namespace game
