#pragma once
// Makes its object ride on the point "skip/empty" of the decorative "skip" figure:
// the point's anchored position and world rotation, and its scale with the figure's
// left-right mirroring.
#include "engine/scene/component.h"
#include "engine/scene/type_info.h"

namespace game {

class HeadSkip : public engine::Component {
  public:
    static void Describe(engine::TypeBuilder<HeadSkip>&) {}
    void Update() override;
};

}  // namespace game
