#pragma once
// The hero's vibranium shield: a spinning disc that hits the monster it touches and
// bounces on to another within the shield's reach while hits are left; it is gone
// when they are spent, when no monster is left to bounce to, or after 5 s of flight
// since its launch or last bounce.
#include <cstdint>

#include "engine/base/math.h"
#include "engine/scene/component.h"

namespace game {

class Zhenjindun : public engine::Component {
  public:
    int32_t equipIndex = 11;
    float damage = 0;
    int32_t tansheCount = 0;  // hits left
    float flySpeed = 0;       // world units per second
    engine::RoutineHandle moveCorou;

    void Init(engine::Vec3 dir, float damage, int32_t tansheCount);
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
