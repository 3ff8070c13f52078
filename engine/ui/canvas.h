#pragma once
// Canvases: the roots UI elements are drawn on, and the components that change how
// a subtree draws and takes hits (a group's alpha, a clipping mask).
//
// A root canvas in screen-overlay mode is laid over the screen in canvas units
// (origin at the centre, y up); in camera mode it stands in front of its camera,
// scaled to fill the view; in world mode it is placed by its own transform. A
// nested canvas with overrideSorting draws in its own sort order: above the
// canvases of lower order, below those of higher order.
#include "engine/base/math.h"
#include "engine/scene/game_object.h"
#include "engine/ui/camera.h"

namespace engine {

enum class RenderMode { ScreenOverlay, ScreenCamera, WorldSpace };

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenOverlay;
    bool overrideSorting = false;
    int sortingOrder = 0;
    // Camera and world modes: the camera that sees the canvas (the main one when empty).
    Ref<Camera> worldCamera;
    float planeDistance = 100;

    static void Describe(TypeBuilder<Canvas>& b);

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The camera that delivers pointer events to this canvas (null for overlays).
    Camera* eventCamera();
    // The ray of a screen point in this canvas's world space.
    Ray ScreenRay(Vec2 screen);
    Vec2 WorldToScreen(Vec3 world);

    // Sizes and places a root canvas after the screen and its camera.
    void FitToScreen();
    // Every enabled root canvas (the frame loop calls it before input).
    static void FitAll();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Multiplies the alpha of everything below it; can make the subtree ignore hits
// or stop its widgets from reacting.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    static void Describe(TypeBuilder<CanvasGroup>& b);
};

// Marks a canvas as taking pointer hits. Hit testing does not require it; it exists
// so that code which adds and removes it alongside a canvas override keeps working.
class GraphicRaycaster : public Component {
  public:
    static void Describe(TypeBuilder<GraphicRaycaster>&) {}
};

// Clips what is drawn below it to its rect, and hits outside the rect miss.
class RectMask : public Component {
  public:
    static void Describe(TypeBuilder<RectMask>&) {}
    void Awake() override;
};

}  // namespace engine

namespace engine {
class GameObject;
class Transform;
// Where a ray meets the plane of a transform's rect, in its local space.
bool RayToLocal(const Transform& t, const Ray& ray, Vec2& local);
// A screen point on the plane of an object's rect, in its local space, seen through
// the canvas it lies on; false when it has no canvas or the plane is edge-on.
bool ScreenPointToLocal(const GameObject& obj, Vec2 screen, Vec2& local);
// The screen point of a local point of an object on a canvas.
Vec2 LocalToScreenPoint(const GameObject& obj, Vec2 local);
}  // namespace engine
