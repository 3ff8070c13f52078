#pragma once
// Battle effects made from the numbered templates: a copy shown under a parent at a
// world position, gone after its lifetime.
#include <cstdint>
#include <vector>

#include "engine/base/math.h"
#include "engine/scene/game_object.h"

namespace game {

// The template at index, or null where the list has none.
engine::GameObject* EffectTemplate(const std::vector<engine::Ref<engine::GameObject>>& list,
                                   int32_t index);
// A shown copy of the template under parent at the world position, destroyed after
// life seconds of game time (never when life is negative); null without a template or
// a parent.
engine::GameObject* SpawnEffect(engine::GameObject* tmpl, engine::GameObject* parent,
                                engine::Vec3 worldPos, float life);
// A shown copy of the template as a child of parent at its origin, with the same
// lifetime rule.
engine::GameObject* SpawnChildEffect(engine::GameObject* tmpl, engine::GameObject* parent,
                                     float life);
// The same from BattleManager.battlePsArr.
engine::GameObject* SpawnBattlePs(int32_t index, engine::GameObject* parent, engine::Vec3 worldPos,
                                  float life);
// The same under the projectile layer, its scale times scale (an area's look sized by
// its radius).
engine::GameObject* SpawnScaledBattlePs(int32_t index, engine::Vec3 worldPos, float scale,
                                        float life);

}  // namespace game
