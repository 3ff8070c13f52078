/*
 * Sets up a board slot, whose number is its sibling position, so the slots' order under their
 * parent matters.
 */
#include "bag/bag_cube_kong.h"

#include "engine/scene/fields.h"

namespace game {

void BagCubeKong::Init() {
    bagIndex = gameObject()->siblingIndex();
    engine::GameObject* image = gameObject()->Find("kong/Image");
    bgImage = image ? image->GetComponent<engine::Image>() : nullptr;
}

void BagCubeKong::Describe(engine::TypeBuilder<BagCubeKong>& b) {
    DescribeTints(b);
}

}  // namespace game
