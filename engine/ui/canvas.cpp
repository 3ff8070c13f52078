/*
 * Places root canvases on the screen or before a camera, and maps points between the screen and a
 * canvas object's local space. Enabled canvases sit in a shared list; a root is fitted when
 * enabled and again on each FitAll. Hits run from a screen point through ScreenRay to RayToLocal,
 * and LocalToScreenPoint goes the other way. The root canvas's mode and camera decide for the
 * canvases nested in it.
 */
#include "engine/ui/canvas.h"

#include <cmath>
#include <vector>

#include "engine/ui/screen.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_fields.h"

namespace engine {

constexpr std::array<const char*, 3> kRenderModeNames = {"ScreenOverlay", "ScreenCamera",
                                                         "WorldSpace"};
template <>
struct FieldCodec<RenderMode> : NamedEnumCodec<RenderMode, kRenderModeNames> {};

namespace {

std::vector<Ref<Canvas>>& Enabled() {
    static std::vector<Ref<Canvas>> v;
    return v;
}

}  // namespace

void Canvas::Describe(TypeBuilder<Canvas>& b) {
    b.Field("renderMode", &Canvas::renderMode)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance);
}

void Canvas::Awake() {
    // Children's anchors take effect only when their parent is a rect.
    transform().isRect = true;
}

void Canvas::OnEnable() {
    detail::InstallUiSystems();
    Enabled().emplace_back(this);
    if (isRootCanvas()) FitToScreen();
}

void Canvas::OnDisable() {
    auto& v = Enabled();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == this) {
            v.erase(it);
            return;
        }
}

bool Canvas::isRootCanvas() const {
    GameObject* p = gameObject()->parent();
    // The search begins at the parent so that this canvas does not find itself.
    return !p || !p->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // No stop at the first match: the last one found is the topmost.
    for (GameObject* o = gameObject()->parent(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

Camera* Canvas::eventCamera() {
    Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenOverlay) return nullptr;
    if (Camera* c = root->worldCamera.get()) return c;
    return Camera::main();
}

Ray Canvas::ScreenRay(Vec2 screen) {
    if (Camera* cam = eventCamera()) return cam->ScreenPointToRay(screen);
    Vec2 c = Screen::ScreenToCanvas(screen);
    // Overlays lie at z 0 facing along z, so the ray starts well before that plane and keeps the
    // canvas x and y. A canvas in another mode with no camera to be found is treated the same way.
    return {{c.x, c.y, -10000}, {0, 0, 1}};
}

Vec2 Canvas::WorldToScreen(Vec3 world) {
    if (Camera* cam = eventCamera()) return cam->WorldToScreenPoint(world).xy();
    return Screen::CanvasToScreen(world.xy());
}

void Canvas::FitToScreen() {
    Transform& t = transform();
    t.isRect = true;
    // A world-space canvas keeps its own size and placement.
    if (renderMode == RenderMode::WorldSpace) return;
    Vec2 size = Screen::canvasSize();
    // With both anchors equal, rectSize() returns sizeDelta as it stands, whatever the parent.
    // These fields come before SetPosition, which reads them for the anchor offset.
    t.anchorMin = t.anchorMax = t.pivot = {0.5f, 0.5f};
    t.sizeDelta = size;
    // Camera mode without a camera falls back to the overlay placement.
    Camera* cam = renderMode == RenderMode::ScreenCamera ? eventCamera() : nullptr;
    if (!cam) {
        t.SetPosition({0, 0, 0});
        t.SetRotation({});
        t.SetLocalScale({1, 1, 1});
        return;
    }
    const Transform& ct = cam->transform();
    // World units per canvas unit: a half height of 5 and a canvas 1080 high give 10 / 1080, so
    // the canvas's height spans the view. The view is orthographic, so planeDistance does not
    // affect this.
    float s = 2 * cam->viewHalfHeight() / size.y;
    t.SetPosition(ct.position() + cam->forward() * planeDistance);
    t.SetRotation(ct.rotation());
    t.SetLocalScale({s, s, s});
}

void Canvas::FitAll() {
    auto& v = Enabled();
    for (size_t i = 0; i < v.size();) {
        Canvas* c = v[i].get();
        if (!c) {
            // The index stays put, as the next entry has moved into this place.
            v.erase(v.begin() + static_cast<long>(i));
            continue;
        }
        if (c->isRootCanvas()) c->FitToScreen();
        ++i;
    }
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& b) {
    b.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

void RectMask::Awake() {
    transform().isRect = true;
}

}  // namespace engine

namespace engine {

bool RayToLocal(const Transform& t, const Ray& ray, Vec2& local) {
    Mat4 inv = t.worldToLocal();
    Vec3 o = inv.MultiplyPoint(ray.origin);
    // A direction must not pick up the translation, hence MultiplyVector.
    Vec3 d = inv.MultiplyVector(ray.direction);
    if (std::fabs(d.z) < 1e-9f) return false;
    // Solves o.z + s * d.z = 0; from o.z = -10000 with d.z = 1, s is 10000. A negative s is
    // accepted, so a plane behind the ray's origin also counts as met.
    float s = -o.z / d.z;
    local = {o.x + d.x * s, o.y + d.y * s};
    return true;
}

bool ScreenPointToLocal(const GameObject& obj, Vec2 screen, Vec2& local) {
    Canvas* canvas = obj.GetComponentInParent<Canvas>();
    if (!canvas) return false;
    return RayToLocal(obj.transform(), canvas->ScreenRay(screen), local);
}

Vec2 LocalToScreenPoint(const GameObject& obj, Vec2 local) {
    Canvas* canvas = obj.GetComponentInParent<Canvas>();
    Vec3 world = obj.transform().TransformPoint({local.x, local.y, 0});
    // Without a canvas, the world x and y are returned unconverted.
    return canvas ? canvas->WorldToScreen(world) : world.xy();
}

}  // namespace engine
