#pragma once
// The national match's buff on a bag cell: a tag on a child of the cell, at most one
// per cell, read by the pieces lying on it, the hero and the battle snapshot.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/type_info.h"

namespace game {

class NationBuff : public engine::Component {
  public:
    std::string buffName;
    std::vector<float> buffValue;

    static void Describe(engine::TypeBuilder<NationBuff>& b);
};

}  // namespace game
