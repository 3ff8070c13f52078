#pragma once
// The lava pool a dying monster leaves ("死亡岩浆"): after 0.5 s it burns the hero
// once a second while he stands within its radius, then it is gone.
#include "engine/scene/component.h"

namespace game {

class Yanjiang : public engine::Component {
  public:
    // random: the radius in table units; dmg: each tick's damage; holdTime: seconds,
    // one tick per started second; scale: the dying monster's skeleton x scale, which
    // scales the pool and its radius.
    void Init(float random, float dmg, float holdTime, float scale);

  private:
    engine::Routine YanjiangIE(float random, float dmg, float holdTime);
};

}  // namespace game
