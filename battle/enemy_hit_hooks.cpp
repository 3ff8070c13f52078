#include "battle/enemy_hit_hooks.h"

#include "engine/base/log.h"

namespace game {

EnemyHitHooks::EnemyHitHooks(engine::GameObject* target) {
    if (target)
        engine::Log::Warning("Enemy.OnAttack: the attacking battle cell's hooks are not built yet");
}

}  // namespace game
