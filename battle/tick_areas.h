#pragma once
// Areas that hurt every monster within their radius at once and then after each gap
// until their hold time runs out: the ice staff's blizzard, whose ticks grow and
// chill, and the crossbow's fire.
#include "engine/scene/component.h"

namespace game {

class Baofengxue : public engine::Component {
  public:
    float atkGap = 0, atk = 0, holdTime = 0;
    float random = 0;  // the radius in table units
    float iceDebuffValue = 0, iceDebuffTime = 0;
    float atkAdd = 0;  // tick n deals atk x (1 + atkAdd x n)

    void Init(float atkGap, float atk, float holdTime, float random, float atkAdd,
              float iceDebuffValue, float iceDebuffTime);
};

class ShizinuFire : public engine::Component {
  public:
    float atkGap = 0, atk = 0, holdTime = 0;
    float random = 0;

    void Init(float atkGap, float atk, float holdTime, float random);
};

}  // namespace game
