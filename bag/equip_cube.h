#pragma once
// A cell of an equipment piece, linked both ways with the bag cell it lies on. The
// piece's own behaviour (drag, merge, placement) comes with the equipment pieces;
// the bag only holds the link.
#include "engine/scene/component.h"
#include "engine/scene/type_info.h"

namespace game {

class BagCube;

class EquipCube : public engine::Component {
  public:
    engine::Ref<BagCube> curBagCube;
    static void Describe(engine::TypeBuilder<EquipCube>&) {}
};

}  // namespace game
