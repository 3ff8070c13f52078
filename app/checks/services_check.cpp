/*
 * Lets four buttons try the tip, effect, fade and pause services. Start sets up the audio manager
 * first, because each bound button plays a click sound before its own action. Bind skips an unset
 * button, so a scene may carry just some of them.
 */
#include "app/checks/services_check.h"

#include <functional>

#include "core/audio_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "engine/base/time.h"
#include "engine/scene/fields.h"
#include "engine/ui/widgets.h"

namespace app {
namespace {

void Bind(engine::GameObject* obj, std::function<void()> action) {
    auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([action = std::move(action)] {
        game::AudioManager::Instance()->PlayAudio("按钮点击", false);
        action();
    });
}

}  // namespace

void ServicesCheck::Describe(engine::TypeBuilder<ServicesCheck>& b) {
    b.Field("tipButton", &ServicesCheck::tipButton)
        .Field("effectButton", &ServicesCheck::effectButton)
        .Field("blackButton", &ServicesCheck::blackButton)
        .Field("pauseButton", &ServicesCheck::pauseButton)
        .Field("effectTemplate", &ServicesCheck::effectTemplate)
        .Field("tipText", &ServicesCheck::tipText)
        .Field("tipSeconds", &ServicesCheck::tipSeconds);
}

void ServicesCheck::Start() {
    game::AudioManager::Instance()->Init();
    Bind(tipButton.get(), [this] { game::TipPop::Instance()->GenerateTip(tipText, tipSeconds); });
    Bind(effectButton.get(), [this] {
        engine::GameObject* templ = effectTemplate.get();
        if (!templ) return;
        // The copy goes under the template's own parent, and the template itself is left as it was
        // for the next press.
        engine::GameObject* effect = engine::Instantiate(templ, templ->parent());
        effect->SetActive(true);
        engine::Destroy(effect, 1);
    });
    Bind(blackButton.get(), [] {
        game::ToolManager* tools = game::ToolManager::Instance();
        // HideBlack runs from ShowBlack's callback; called directly after it, both fades would be
        // started in the same frame.
        tools->ShowBlack([tools] { tools->HideBlack(nullptr, 0.5f); }, 0.5f);
    });
    // Any scale other than 0 becomes 0, so 0.5 goes to 0 and then to 1, not back to 0.5.
    Bind(pauseButton.get(),
         [] { engine::Time::SetTimeScale(engine::Time::timeScale() == 0 ? 1.f : 0.f); });
}

}  // namespace app
