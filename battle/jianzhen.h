#pragma once
// The sword array of a role skill: each monster that enters it loses a share of its
// maximum health and is slowed, once per array however often it comes back.
#include <vector>

#include "engine/scene/component.h"

namespace game {

class Enemy;

class Jianzhen : public engine::Component {
  public:
    std::vector<engine::Ref<Enemy>> enemyList;  // already hit
    float atkPercent = 0, reduceSpeedPercent = 0, reduceSpeedTime = 0;

    // random: the array's scale; it is gone after holdTime seconds.
    void Init(float random, float holdTime, float atkPercent, float reduceSpeedPercent,
              float reduceSpeedTime);
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
