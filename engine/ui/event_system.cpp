/*
 * Finds what lies under the pointer and turns raw presses, moves and releases into handler calls.
 * One PointerState holds the current press and the selection: HandleDown fills its event,
 * HandleMove only records the position, FlushMove turns the recorded movement into one drag event,
 * and HandleUp finishes the press. Hits come from the draw list read backwards, followed by the
 * world hook. Handlers get the event by reference, so what they change in it steers the later
 * steps.
 */
#include "engine/ui/event_system.h"

#include "engine/ui/draw_list.h"
#include "engine/ui/graphic.h"

namespace engine {

float EventSystem::dragThreshold_ = 10;

namespace {

struct PointerState {
    bool pressed = false;
    Vec2 position;
    // Kept apart from position, which follows every move, so that a drag's delta spans all moves
    // since the last drag event.
    Vec2 lastDragPosition;
    bool moved = false;  // moves wait for the frame's one drag event
    PointerEvent event;
    Ref<GameObject> selected;
    EventSystem::WorldRaycast world;
};

PointerState& St() {
    static PointerState s;
    return s;
}

// Tests the flags before any geometry, and writes out only when the element is hit.
bool HitGraphic(const UiDrawItem& item, Vec2 screen, RaycastResult& out) {
    Graphic* g = item.graphic;
    if (!g || !g->raycastTarget || !item.blocksRaycasts || !g->isActiveAndEnabled()) return false;
    Ray ray = item.rootCanvas->ScreenRay(screen);
    Vec2 local;
    if (!RayToLocal(g->transform(), ray, local)) return false;
    if (!g->rect().Contains(local) || !g->HitAt(local)) return false;
    // The clip box is in world space, so the local hit point is transformed back before the
    // comparison.
    Vec3 world = g->transform().TransformPoint({local.x, local.y, 0});
    if (item.clipped && (world.x < item.clipMin.x || world.x > item.clipMax.x ||
                         world.y < item.clipMin.y || world.y > item.clipMax.y))
        return false;
    out = {g->gameObject(), g, world, Vec3::Dot(world - ray.origin, ray.direction),
           item.rootCanvas->eventCamera()};
    return true;
}

// Points the event at what lies under the screen point; returns its camera.
Camera* FillFromHit(PointerEvent& e, Vec2 screen) {
    // The position is updated even on a miss; worldPosition then keeps its former value.
    e.position = screen;
    auto hits = EventSystem::RaycastAll(screen);
    if (hits.empty()) {
        e.pointerEnter = nullptr;
        return nullptr;
    }
    e.pointerEnter = hits[0].gameObject;
    e.worldPosition = hits[0].worldPosition;
    return hits[0].camera;
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) {
    std::vector<RaycastResult> out;
    auto items = CollectUiDrawList();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        RaycastResult r;
        if (HitGraphic(*it, screen, r)) out.push_back(r);
    }
    // World hits are appended last, so any UI hit takes precedence whatever its distance. Without
    // a main camera the hook isn't called.
    if (St().world)
        if (Camera* cam = Camera::main()) {
            Ray ray = cam->ScreenPointToRay(screen);
            GameObject* hit = nullptr;
            float distance = 0;
            if (St().world(ray, hit, distance) && hit)
                out.push_back({hit, nullptr, ray.origin + ray.direction * distance, distance, cam});
        }
    return out;
}

GameObject* EventSystem::RaycastTop(Vec2 screen) {
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits[0].gameObject;
}

void EventSystem::SetWorldRaycast(WorldRaycast fn) {
    St().world = std::move(fn);
}

GameObject* EventSystem::currentSelected() {
    return St().selected.get();
}
void EventSystem::SetSelected(GameObject* obj) {
    auto& st = St();
    // Selecting the same object again sends no events. Otherwise OnDeselect runs while
    // currentSelected() still gives the old object, and OnSelect runs once it gives the new one.
    if (obj == st.selected.get()) return;
    Execute<ISelectHandler>(st.selected.get(), [](ISelectHandler& h) { h.OnDeselect(); });
    st.selected = obj;
    Execute<ISelectHandler>(obj, [](ISelectHandler& h) { h.OnSelect(); });
}
bool EventSystem::pointerPressed() {
    return St().pressed;
}
bool EventSystem::dragging() {
    return St().pressed && St().event.dragging;
}

void EventSystem::HandleDown(Vec2 screen) {
    auto& st = St();
    if (st.pressed) HandleUp(st.position);  // a lost release: end the old press first
    st.pressed = true;
    st.position = st.lastDragPosition = screen;
    st.moved = false;
    PointerEvent& e = st.event;
    // A fresh event clears the drag flags, targets and click count of the previous press.
    e = PointerEvent{};
    e.pressPosition = screen;
    e.eligibleForClick = true;
    e.pressEventCamera = FillFromHit(e, screen);
    GameObject* over = e.pointerEnter.get();

    // Over an object with no select handler above it this is null, so such a press clears the
    // selection.
    GameObject* select = GetEventHandler<ISelectHandler>(over);
    if (select != st.selected.get()) {
        Execute<ISelectHandler>(st.selected.get(), [](ISelectHandler& h) { h.OnDeselect(); });
        st.selected = select;
        Execute<ISelectHandler>(select, [](ISelectHandler& h) { h.OnSelect(); });
    }
    GameObject* press = ExecuteHierarchy<IPointerDownHandler>(
        over, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // With no pointer-down handler, the nearest click handler takes the press; otherwise HandleUp
    // would have no press target to match and couldn't click it.
    if (!press) press = GetEventHandler<IPointerClickHandler>(over);
    e.pointerPress = press;
    e.pointerDrag = GetEventHandler<IDragHandler>(over);
    // This runs before any movement, which lets the handler clear useDragThreshold in time for
    // FlushMove.
    if (GameObject* drag = e.pointerDrag.get())
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

// Sends no events: three moves in one frame leave only the last position for FlushMove.
void EventSystem::HandleMove(Vec2 screen) {
    auto& st = St();
    if (screen == st.position) return;
    st.position = screen;
    if (st.pressed) st.moved = true;
}

void EventSystem::FlushMove() {
    auto& st = St();
    if (!st.pressed || !st.moved) return;
    st.moved = false;
    PointerEvent& e = st.event;
    FillFromHit(e, st.position);
    GameObject* drag = e.pointerDrag.get();
    if (!drag) return;
    if (!e.dragging) {
        // The threshold distance itself counts: with 10, a press at (0, 0) and a pointer at (6, 8)
        // give length 10 and start the drag.
        bool far = (st.position - e.pressPosition).Length() >= dragThreshold_;
        if (e.useDragThreshold && !far) return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        // Set after the call, so OnBeginDrag still sees dragging as false.
        e.dragging = true;
    }
    // When a list is dragged by a button inside it, the button gets its release here and loses the
    // click.
    if (e.pointerPress.get() != e.pointerDrag.get()) {
        if (GameObject* press = e.pointerPress.get())
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
    }
    // Moves below the threshold returned earlier without updating lastDragPosition, so the first
    // delta covers them too: a move of 6 and then another 6 gives a first delta of 12.
    e.delta = st.position - st.lastDragPosition;
    st.lastDragPosition = st.position;
    // Read again, because the handlers called above may have changed the drag target.
    if ((drag = e.pointerDrag.get()))
        Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::HandleUp(Vec2 screen) {
    auto& st = St();
    if (!st.pressed) return;
    // Delivers the last movement as a drag event before the release, so the drag ends where the
    // pointer was lifted.
    HandleMove(screen);
    FlushMove();
    PointerEvent& e = st.event;
    // FlushMove looks up the hit only when a move was waiting, so the object under the release is
    // looked up here in any case.
    FillFromHit(e, screen);
    GameObject* over = e.pointerEnter.get();
    if (GameObject* press = e.pointerPress.get())
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(over);
    GameObject* press = e.pointerPress.get();
    // A drag on the object that took the press leaves eligibleForClick set, so releasing over it
    // is a click and not a drop.
    if (press && press == clickTarget && e.eligibleForClick) {
        e.clickCount = 1;
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    } else if (e.dragging && e.pointerDrag.get()) {
        ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(e); });
    }
    // OnEndDrag follows OnDrop, so the drop handler still finds the dragged object in pointerDrag.
    if (e.dragging)
        if (GameObject* drag = e.pointerDrag.get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    // Cleared only after the handlers ran, so pointerPressed() stays true during them.
    st.pressed = false;
    e.dragging = false;
    e.pointerPress = e.pointerDrag = nullptr;
}

void EventSystem::HandleScroll(Vec2 screen, Vec2 steps) {
    // A local event keeps scrolling from disturbing a press in progress.
    PointerEvent e;
    FillFromHit(e, screen);
    ExecuteHierarchy<IScrollHandler>(e.pointerEnter.get(),
                                     [&](IScrollHandler& h) { h.OnScroll(e, steps); });
}

// Drops the press and the selection without telling any handler, but carries the world hook over
// to the new state.
void EventSystem::Reset() {
    auto world = std::move(St().world);
    St() = PointerState{};
    St().world = std::move(world);
}

}  // namespace engine
