/*
 * Launches the disc with the shared flight routine and steers it from its trigger contacts. Each
 * contact with a monster uses up a hit, deals the damage and looks for the next target, towards
 * which a new flight replaces the old one.
 */
#include "battle/zhenjindun.h"

#include <cmath>
#include <numbers>

#include "battle/battle_manager.h"
#include "battle/enemy.h"
#include "battle/skill_flight.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "progression/equip_manager.h"

namespace game {

namespace {
constexpr float kSpinDegrees = 540;  // a turn and a half a second
}  // namespace

void Zhenjindun::Init(engine::Vec3 dir, float damage_, int32_t tansheCount_) {
    damage = damage_;
    tansheCount = tansheCount_;
    equipIndex = 11;
    flySpeed = EquipManager::Instance()->GetFlySpeed(equipIndex);
    moveCorou = StartRoutine(SkillFlightIE(this, dir, flySpeed, kSpinDegrees), "fly");
}

void Zhenjindun::OnTriggerEnter(engine::Collider& other) {
    Enemy* e = other.gameObject()->GetComponent<Enemy>();
    if (!e) return;
    // Contacts of one frame all reach a spent shield: the count keeps them from hitting.
    const engine::Vec3 at = transform().position();
    // With 2 hits left, the first contact leaves 1, strikes and bounces; the second leaves 0,
    // marks the disc for destruction and still strikes. A further contact in that frame gets -1
    // and returns.
    --tansheCount;
    if (tansheCount <= 0) engine::Destroy(gameObject());
    if (tansheCount < 0) return;
    // The monster may be destroyed by the hit, so the search for the next target gets it through
    // this reference.
    engine::Ref<Enemy> hit(e);
    e->OnAttack(nullptr, "圆盾", damage, false, 0, true);
    Enemy* next = BattleManager::Instance()->GetTansheTarget(equipIndex, hit.get(), at);
    if (!next) {
        if (tansheCount > 0) engine::Destroy(gameObject());
        return;
    }
    if (tansheCount <= 0) return;
    const engine::Vec3 toward = next->transform().position() - at;
    const engine::Vec3 dir = toward.Length() <= 0.00001f ? engine::Vec3{} : toward.Normalized();
    if (dir.x != 0 || dir.y != 0)
        transform().SetEulerAngles(
            {0, 0, std::atan2(-dir.x, dir.y) * 180.f / std::numbers::pi_v<float>});
    // The old flight must stop first, or both routines would move the disc and the older one's
    // time limit would destroy it early.
    StopRoutine(moveCorou);
    moveCorou = StartRoutine(SkillFlightIE(this, dir, flySpeed, kSpinDegrees), "fly");
}

}  // namespace game
