/*
 * Counts presses of one button, shows the count on a label and opens a pop-up on every third
 * press. Start binds the listeners; the scene references may be unset, so they are tested before
 * use.
 */
#include "app/checks/demo_controller.h"

#include "engine/motion/tween.h"
#include "engine/scene/fields.h"

namespace app {

void DemoController::Describe(engine::TypeBuilder<DemoController>& b) {
    b.Field("label", &DemoController::label)
        .Field("button", &DemoController::button)
        .Field("pop", &DemoController::pop)
        .Field("closeButton", &DemoController::closeButton);
}

void DemoController::Start() {
    if (button) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnPress(); });
    }
    if (closeButton) {
        closeButton->onClick.RemoveAllListeners();
        closeButton->onClick.AddListener([this] {
            if (pop) pop->SetActive(false);
        });
    }
}

void DemoController::OnPress() {
    ++presses_;
    if (label) {
        label->SetText("按了 " + std::to_string(presses_) + " 次");
        engine::Tween::PunchScale(label->gameObject(), {0.2f, 0.2f, 0}, 0.3f);
    }
    // Presses 3, 6 and 9 open the pop-up; at press 4 the remainder is 1 and nothing opens.
    if (pop && presses_ % 3 == 0) {
        pop->SetActive(true);
        if (engine::GameObject* content = pop->Find("content")) {
            // Set to zero first, so that the growth to 1 starts from nothing on each opening.
            content->transform().SetLocalScale({0, 0, 1});
            engine::Tween::Scale(content, 1, 0.35f).SetEase(engine::Ease::OutBack).SetUpdate(true);
        }
    }
}

}  // namespace app
