#pragma once
// The battle's pause: so far only the trait cell template that the pause list and
// the lucky-trait card share; the pause and exit pop-ups come with the battle's
// pop-ups.
#include "core/singleton.h"
#include "engine/scene/type_info.h"

namespace game {

class BattlePauseManager : public Singleton<BattlePauseManager> {
  public:
    // One trait cell: images "bg" and "target", button "btn" (scene-set).
    engine::Ref<engine::GameObject> spCell;

    static void Describe(engine::TypeBuilder<BattlePauseManager>& b);
};

}  // namespace game
