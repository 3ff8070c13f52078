#include "battle/battle_pause_manager.h"

#include "engine/scene/fields.h"

namespace game {

void BattlePauseManager::Describe(engine::TypeBuilder<BattlePauseManager>& b) {
    b.Field("spCell", &BattlePauseManager::spCell);
}

}  // namespace game
