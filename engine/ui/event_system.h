#pragma once
// Pointer hit testing and the delivery of pointer events.
//
// A press goes to the topmost raycast target under the pointer: UI elements in
// draw order (inactive objects, disabled elements, elements with raycastTarget off,
// elements under a canvas group that blocks no hits and points outside a rect mask
// are skipped), then world objects hit by the main camera's ray through the world
// hook that the physics layer sets. A click needs the press and the release on the
// same handler; once a drag starts on another object than the one that took the
// press, the press gets its release and no click. Drags begin when the pointer has
// moved dragThreshold pixels from the press (or at once when the drag handler
// waives it), then get one drag event a frame with that frame's movement.
#include <functional>
#include <vector>

#include "engine/ui/camera.h"
#include "engine/ui/events.h"

namespace engine {

class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;  // null for a world hit
    Vec3 worldPosition;
    float distance = 0;
    Camera* camera = nullptr;
};

class EventSystem {
  public:
    // Every target under a screen point, topmost first.
    static std::vector<RaycastResult> RaycastAll(Vec2 screen);
    static GameObject* RaycastTop(Vec2 screen);

    // The world hit test: the first object the ray meets, and its distance.
    using WorldRaycast = std::function<bool(const Ray& ray, GameObject*& hit, float& distance)>;
    static void SetWorldRaycast(WorldRaycast fn);

    static float dragThreshold() { return dragThreshold_; }
    static void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    static GameObject* currentSelected();
    static void SetSelected(GameObject* obj);
    static bool pointerPressed();
    static bool dragging();

    // The input phase.
    static void HandleDown(Vec2 screen);
    static void HandleMove(Vec2 screen);
    static void HandleUp(Vec2 screen);
    static void HandleScroll(Vec2 screen, Vec2 steps);
    static void FlushMove();  // the frame's drag event
    static void Reset();

    // The first object from obj up that has an enabled component of type H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* obj) {
        for (GameObject* o = obj; o; o = o->parent())
            if (HasHandler<H>(o)) return o;
        return nullptr;
    }
    // Calls fn on every enabled H component of target; false when there was none.
    template <class H, class F>
    static bool Execute(GameObject* target, F&& fn) {
        if (!target) return false;
        std::vector<Ref<Component>> comps;
        for (auto& c : target->components())
            if (dynamic_cast<H*>(c.get())) comps.emplace_back(c.get());
        bool any = false;
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            fn(*dynamic_cast<H*>(c));
            any = true;
        }
        return any;
    }
    // Executes on the first handler from obj up; returns it.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* obj, F&& fn) {
        GameObject* target = GetEventHandler<H>(obj);
        if (target) Execute<H>(target, fn);
        return target;
    }

  private:
    template <class H>
    static bool HasHandler(GameObject* o) {
        if (!o->activeInHierarchy()) return false;
        for (auto& c : o->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
        return false;
    }
    // In the engine's source, not inline: one value per process, which a code
    // module loaded later shares.
    static float dragThreshold_;
};

}  // namespace engine
