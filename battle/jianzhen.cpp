/*
 * Init sets the scale, the lifetime and the numbers, and OnTriggerEnter applies them to each Enemy
 * that comes in, with enemyList as the memory of those already hit. Init has to run first, since
 * until then the shares are 0 and nothing ends the array.
 */
#include "battle/jianzhen.h"

#include <algorithm>

#include "battle/battle_effects.h"
#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "core/tool_manager.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"

namespace game {

namespace {
constexpr int32_t kHitPs = 45;  // of the battle's numbered effects
}

void Jianzhen::Init(float random, float holdTime, float atkPercent_, float reduceSpeedPercent_,
                    float reduceSpeedTime_) {
    engine::Ref<engine::GameObject> appear(gameObject()->Find("1"));
    engine::Ref<engine::GameObject> idle(gameObject()->Find("2"));
    ToolManager::Instance()->Delay(1, [appear, idle] {
        if (appear) appear->SetActive(false);
        if (idle) idle->SetActive(true);
    });
    enemyList.clear();
    atkPercent = atkPercent_;
    reduceSpeedPercent = reduceSpeedPercent_;
    reduceSpeedTime = reduceSpeedTime_;
    transform().SetLocalScale({random, random, random});
    engine::Destroy(gameObject(), holdTime);
}

void Jianzhen::OnTriggerEnter(engine::Collider& other) {
    Enemy* e = other.gameObject()->GetComponent<Enemy>();
    if (!e || std::find(enemyList.begin(), enemyList.end(), e) != enemyList.end()) return;
    enemyList.emplace_back(e);
    // The position and the Ref are taken before the blow, which may kill the monster. The slow
    // then goes only to one still alive, while the hit effect plays at the saved spot either way.
    engine::Ref<Enemy> hit(e);
    const engine::Vec3 at = e->transform().position();
    e->OnAttack(nullptr, "剑仙墨川", e->baseHealth * atkPercent, false, 0, true);
    if (Enemy* alive = hit.get(); alive && !alive->inDeath)
        alive->AddJianzhenDebuff(reduceSpeedPercent, reduceSpeedTime);
    SpawnBattlePs(kHitPs, BattleManager::Instance()->bulletParent.get(), at, 0.5f);
}

}  // namespace game
