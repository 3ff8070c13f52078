#pragma once
// The controller of the core-services check scene (scenes/checks/services_check): it
// stands in for the main scene's start-up, which turns the sound on, and binds the
// scene's buttons to a toast, the effect templates, the black fade and a pause of
// game time, so that a player, or the headless driver, can try each service.
#include <string>

#include "engine/scene/game_object.h"

namespace app {

class ServicesCheck : public engine::Component {
  public:
    engine::Ref<engine::GameObject> tipButton, effectButton, blackButton, pauseButton;
    engine::Ref<engine::GameObject> effectTemplate;  // carries an AudioCell
    std::string tipText = "提示";
    float tipSeconds = 1.5f;

    static void Describe(engine::TypeBuilder<ServicesCheck>& b);
    void Start() override;
};

}  // namespace app
