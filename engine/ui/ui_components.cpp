#include "engine/ui/ui_components.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_hole_image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

// {"sprites": {"icon_gold": [96, 96], ...}}: native sizes of the scene's sprites.
void ReadSpriteSection(const nlohmann::json& j, const std::string& file) {
    if (!j.is_object()) {
        Log::Error(file + ": \"sprites\" must map sprite names to [width, height]");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            Log::Error(file + ": sprite \"" + it.key() + "\" needs [width, height]");
            continue;
        }
        Sprites::SetNativeSize(it.key(), {v[0].get<float>(), v[1].get<float>()});
    }
}

}  // namespace

namespace detail {
void InstallUiSystems() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Engine::AddSystem(Phase::Input, [] {
        Canvas::FitAll();
        Input::ProcessFrame();
    });
    Engine::AddSystem(Phase::Late, [] { Layout::Run(); });
    Engine::AddShutdownHook([] { Input::Reset(); });
}
}  // namespace detail

void RegisterUiComponents() {
    detail::InstallUiSystems();
    Components::Register<Camera>();
    Components::Register<Canvas>();
    Components::Register<CanvasGroup>();
    Components::Register<GraphicRaycaster>();
    Components::Register<RectMask>();
    Components::Register<ClickBlocker>();
    Components::Register<Image>();
    Components::Register<RectHoleImage>();
    Components::Register<Text>();
    Components::Register<Button>();
    Components::Register<Toggle>();
    Components::Register<Slider>();
    Components::Register<InputField>();
    Components::Register<ScrollRect>();
    Components::Register<LayoutElement>();
    Components::Register<HorizontalLayoutGroup>();
    Components::Register<VerticalLayoutGroup>();
    Components::Register<GridLayoutGroup>();
    Components::Register<ContentSizeFitter>();
    static bool sectionAdded = false;
    if (!sectionAdded) {
        sectionAdded = true;
        SceneLoader::RegisterSection("sprites", ReadSpriteSection);
    }
}

}  // namespace engine
