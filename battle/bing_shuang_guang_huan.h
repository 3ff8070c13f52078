#pragma once
// The frost aura of a role skill: at once and every second it takes a share of the
// current health of every monster within its radius and slows their attacks, until
// the battle clears the field.
#include "engine/scene/component.h"

namespace game {

class BingShuangGuangHuan : public engine::Component {
  public:
    // random: the radius in table units; debuffValue: the attack slow for 1.5 s;
    // atkPercent: the share of each monster's health at that moment.
    void Init(float random, float debuffValue, float atkPercent);

  private:
    engine::Routine AuraIE(float random, float debuffValue, float atkPercent);
};

}  // namespace game
