#pragma once
// Applies the developer-panel switch and the limited mode when the panel object
// that the main scene creates last starts.
#include "core/singleton.h"

namespace game {

class CheatManager : public Singleton<CheatManager> {
  public:
    bool isCheat = false;  // scene switch: the developer panel shows

    void Start() override;
    // Limited mode: hides the panel's battle, equipment-limit and clear-save items and,
    // a moment later, the chapter screen's top-left entry grid.
    void DarenLimit();
    void DarenLimit2() {}

    static void Describe(engine::TypeBuilder<CheatManager>& b);
};

}  // namespace game
