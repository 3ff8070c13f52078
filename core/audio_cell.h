#pragma once
// Plays one effect when the object carrying it first runs, so that effect and
// projectile templates sound by themselves.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/type_info.h"

namespace game {

class AudioCell : public engine::Component {
  public:
    std::string audioType;  // the effect key (set on the template)

    static void Describe(engine::TypeBuilder<AudioCell>& b);
    void Start() override;
};

}  // namespace game
