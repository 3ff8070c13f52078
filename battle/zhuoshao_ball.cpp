#include "battle/zhuoshao_ball.h"

#include "battle/enemy.h"
#include "battle/skill_flight.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "progression/equip_manager.h"

namespace game {

namespace {
constexpr int32_t kSword = 1;  // the ball flies at the sword's speed
}  // namespace

void ZhuoshaoBall::Init(engine::Vec3 dir, float gapTime_, float atk_, float holdTime_,
                        Enemy* onCritEnemy) {
    gapTime = gapTime_;
    atk = atk_;
    holdTime = holdTime_;
    ignoreEnemy = onCritEnemy;
    // Its speed is the sword's, read as it sets off.
    StartRoutine(SkillFlightIE(this, dir, EquipManager::Instance()->GetFlySpeed(kSword), 0), "fly");
}

void ZhuoshaoBall::OnTriggerEnter(engine::Collider& other) {
    Enemy* e = other.gameObject()->GetComponent<Enemy>();
    if (!e || ignoreEnemy == e || e->inHuozhijianZhuoshao) return;
    // Gone at the frame's end: the frame's other contacts still burn.
    const float gap = gapTime, damage = atk, hold = holdTime;
    engine::Destroy(gameObject());
    e->AddZhuoshaoDebuff("长剑", gap, damage, hold);
    e->AddZhuoshaoDebuff_huozhijian(hold);
}

}  // namespace game
