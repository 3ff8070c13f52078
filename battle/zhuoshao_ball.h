#pragma once
// The fire sword's burn ball: it flies for up to 5 s past the monster of the critical
// hit and past monsters that carry the fire sword's mark, and burns the first other
// monster it touches (every one it touches in that frame).
#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace game {

class Enemy;

class ZhuoshaoBall : public engine::Component {
  public:
    float gapTime = 0, atk = 0, holdTime = 0;  // of the burn it starts
    engine::Ref<Enemy> ignoreEnemy;

    void Init(engine::Vec3 dir, float gapTime, float atk, float holdTime, Enemy* onCritEnemy);
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
