#pragma once
// A board slot: one of the 35 places (five wide, seven high) a bag cell can lie on,
// numbered by its place under the bag's "gridBg".
#include <cstdint>

#include "bag/bag_tint.h"

namespace game {

class BagCube;

class BagCubeKong : public BagTintTarget {
  public:
    int32_t bagIndex = 0;             // 0 to 34, row by row; the number battle saves use
    engine::Ref<BagCube> curBagCube;  // the bag cell lying here

    // Takes the slot's number and its tint image ("kong/Image").
    void Init();

    static void Describe(engine::TypeBuilder<BagCubeKong>& b);
};

}  // namespace game
