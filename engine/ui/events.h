#pragma once
// Pointer events and the interfaces that components implement to receive them.
// An event goes to the first object, from the hit object up through its parents,
// that has an enabled component with the interface; every such component of that
// object gets it.
#include <string>

#include "engine/base/math.h"
#include "engine/scene/game_object.h"

namespace engine {

class Camera;

struct PointerEvent {
    Vec2 position;       // screen pixels
    Vec2 delta;          // since the previous drag event of this press
    Vec2 pressPosition;  // where the press began
    int button = 0;
    // Where the pointer's ray met the element it is over, in that element's world space.
    Vec3 worldPosition;
    Ref<GameObject> pointerEnter;  // the object under the pointer
    Ref<GameObject> pointerPress;  // the object that took the press
    Ref<GameObject> pointerDrag;   // the object being dragged
    // The camera the press was seen through (null for screen overlays).
    Camera* pressEventCamera = nullptr;
    bool dragging = false;
    bool eligibleForClick = false;
    // A handler of OnInitializePotentialDrag may start dragging without the threshold.
    bool useDragThreshold = true;
    int clickCount = 0;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEvent& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEvent& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEvent& e) = 0;
};
struct IDropHandler {
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEvent& e) = 0;
};
// Mouse wheel: delta in wheel steps, positive up.
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEvent& e, Vec2 scrollDelta) = 0;
};

// Selection (a press on it selects it, a press elsewhere deselects); the selected
// object receives typed text and editing keys.
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    virtual void OnTextInput(const std::string& /*utf8*/) {}
    virtual void OnKeyInput(int /*KeyCode*/) {}
};

}  // namespace engine
