/*
 * Puts copies of effect templates into the scene. EffectTemplate turns a number into a template or
 * null, the two spawn functions copy, show, place and time it, and the BattleManager variants
 * choose the template or parent and pass on to SpawnEffect.
 */
#include "battle/battle_effects.h"

#include "battle/battle_manager.h"

namespace game {

engine::GameObject* EffectTemplate(const std::vector<engine::Ref<engine::GameObject>>& list,
                                   int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

engine::GameObject* SpawnEffect(engine::GameObject* tmpl, engine::GameObject* parent,
                                engine::Vec3 worldPos, float life) {
    // A null from a failed lookup ends here, so callers can pass the result of a lookup straight
    // in.
    if (!tmpl || !parent) return nullptr;
    engine::GameObject* effect = engine::Instantiate(tmpl, parent);
    effect->SetActive(true);
    effect->transform().SetPosition(worldPos);
    // A life of 0 still schedules the removal; with a negative one the caller must destroy the
    // copy.
    if (life >= 0) engine::Destroy(effect, life);
    return effect;
}

engine::GameObject* SpawnChildEffect(engine::GameObject* tmpl, engine::GameObject* parent,
                                     float life) {
    if (!tmpl || !parent) return nullptr;
    engine::GameObject* effect = engine::Instantiate(tmpl, parent);
    effect->SetActive(true);
    // Set in the parent's own space, so the effect sits on the parent wherever it stands.
    effect->transform().SetLocalPosition({0, 0, 0});
    if (life >= 0) engine::Destroy(effect, life);
    return effect;
}

engine::GameObject* SpawnBattlePs(int32_t index, engine::GameObject* parent, engine::Vec3 worldPos,
                                  float life) {
    return SpawnEffect(BattleManager::Instance()->BattlePs(index), parent, worldPos, life);
}

engine::GameObject* SpawnScaledBattlePs(int32_t index, engine::Vec3 worldPos, float scale,
                                        float life) {
    engine::GameObject* effect =
        SpawnBattlePs(index, BattleManager::Instance()->bulletParent.get(), worldPos, life);
    // Multiplies the template's own scale instead of replacing it: a template at 0.5 with a scale
    // of 3 ends at 1.5.
    if (effect) effect->transform().SetLocalScale(effect->transform().localScale() * scale);
    return effect;
}

}  // namespace game
