/*
 * Gives the engine what it needs to run UI scenes: the per-frame systems, the component types and
 * a reader for the scene files' sprite section. Registration installs the systems first, then the
 * types, then the section. Both the systems and the section sit behind static flags, so repeated
 * calls add them once.
 */
#include "engine/ui/ui_components.h"

#include <algorithm>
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

// {"sprites": {"icon_gold": [96, 96], ...}}: native sizes of the scene's sprites, each
// optionally followed by its outer rectangle in its texture: [96, 96, 0, 0.5, 0.5, 1].
void ReadSpriteSection(const nlohmann::json& j, const std::string& file) {
    if (!j.is_object()) {
        Log::Error(file + ": \"sprites\" must map sprite names to [width, height]");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        // The size test comes before the indexing below, so v[0] to v[5] are read only when they
        // exist and hold numbers.
        bool numbers = v.is_array() && (v.size() == 2 || v.size() == 6) &&
                       std::all_of(v.begin(), v.end(), [](const auto& n) { return n.is_number(); });
        if (!numbers) {
            Log::Error(file + ": sprite \"" + it.key() +
                       "\" needs [width, height] or [width, height, uMin, vMin, uMax, vMax]");
            // A bad entry costs only itself; the remaining sprites are still read.
            continue;
        }
        Sprites::SetNativeSize(it.key(), {v[0].get<float>(), v[1].get<float>()});
        // With [96, 96, 0, 0.5, 0.5, 1] the outer rectangle runs from (0, 0.5) to (0.5, 1). Two
        // numbers set the size alone.
        if (v.size() == 6)
            Sprites::SetOuterUV(it.key(), {{v[2].get<float>(), v[3].get<float>()},
                                           {v[4].get<float>(), v[5].get<float>()}});
    }
}

}  // namespace

namespace detail {
void InstallUiSystems() {
    static bool installed = false;
    // Several entry points may call this; a second pass would handle input and run layout twice a
    // frame.
    if (installed) return;
    installed = true;
    Engine::AddSystem(Phase::Input, [] {
        // Canvases are fitted first, so input is handled against this frame's canvas sizes.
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
    // Guards only the section; the component registrations above run again on each call.
    static bool sectionAdded = false;
    if (!sectionAdded) {
        sectionAdded = true;
        SceneLoader::RegisterSection("sprites", ReadSpriteSection);
    }
}

}  // namespace engine
