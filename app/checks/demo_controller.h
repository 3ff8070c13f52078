#pragma once
// The demo scene's one behaviour: a button that changes a label, with a tween and
// a pop-up, so the window and the driver have something to show before the game's
// own scenes exist.
#include "engine/scene/component.h"
#include "engine/scene/type_info.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace app {

class DemoController : public engine::Component {
  public:
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::GameObject> pop;
    engine::Ref<engine::Button> closeButton;
    static void Describe(engine::TypeBuilder<DemoController>& b);

    void Start() override;
    int presses() const { return presses_; }

  private:
    void OnPress();
    int presses_ = 0;
};

}  // namespace app
