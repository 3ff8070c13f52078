/*
 * Turns pointer events into widget state and tells listeners about it. Each handler first checks
 * that the widget is active and interactable, then goes through a setter that stores the state,
 * updates the visuals and invokes the event last, so listeners see the finished change. The slider
 * keeps its value in its own range and converts to a 0 to 1 share for drawing and pointer input.
 */
#include "engine/ui/widgets.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_fields.h"

namespace engine {

// Same order as the enumerators of Slider::Direction; a new direction needs its name at the
// matching place.
constexpr std::array<const char*, 4> kSliderDirectionNames = {"LeftToRight", "RightToLeft",
                                                              "BottomToTop", "TopToBottom"};
template <>
struct FieldCodec<Slider::Direction> : NamedEnumCodec<Slider::Direction, kSliderDirectionNames> {};

// Walks from the widget's own object to the root. Disabled groups are passed over, and a group
// with ignoreParentGroups ends the walk, so an interactable one shields its subtree from a
// blocking group higher up.
bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (GameObject* o = gameObject(); o; o = o->parent())
        if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    return true;
}

void Button::Describe(TypeBuilder<Button>& b) {
    // The member belongs to Selectable, so its pointer has that class's type; the cast makes it a
    // member pointer of the class being described.
    b.Field("interactable", static_cast<bool Button::*>(&Selectable::interactable));
}

void Button::OnPointerClick(PointerEvent&) {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Toggle::Describe(TypeBuilder<Toggle>& b) {
    b.Field("interactable", static_cast<bool Toggle::*>(&Selectable::interactable))
        .Field("isOn", &Toggle::isOn_)
        .Field("graphic", &Toggle::graphic);
}

void Toggle::SetIsOn(bool on) {
    // Also ends the recursion when a listener sets the same state again.
    if (on == isOn_) return;
    isOn_ = on;
    UpdateGraphic();
    onValueChanged.Invoke(on);
}

// Has no early return, so the graphic is brought in line even when the state is unchanged.
void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEvent&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::UpdateGraphic() {
    if (GameObject* g = graphic.get()) g->SetActive(isOn_);
}

void Slider::Describe(TypeBuilder<Slider>& b) {
    b.Field("interactable", static_cast<bool Slider::*>(&Selectable::interactable))
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value_)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // Sorted, so a range given backwards, such as 10 to 0, still clamps properly.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = v < lo ? lo : v > hi ? hi : v;
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding: with whole numbers, a drag from 7.6 to 8.2 stays at 8
    // and notifies nobody.
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) return 0;
    return (value_ - minValue) / (maxValue - minValue);
}

// A t outside 0 to 1 is caught by the clamp in Set: 1.5 on a range of 0 to 10 gives 15, then 10.
void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * t);
}

// Moves anchors only, as shares of the parent's rect. RightToLeft at 0.25 fills x from 0.75 to 1
// and puts the handle at 0.75, centred on the other axis.
void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    if (GameObject* f = fillRect.get()) {
        Transform& ft = f->transform();
        Vec2 mn{0, 0}, mx{1, 1};
        float* lo = axis == 0 ? &mn.x : &mn.y;
        float* hi = axis == 0 ? &mx.x : &mx.y;
        if (reverse)
            *lo = 1 - t;
        else
            *hi = t;
        ft.anchorMin = mn;
        ft.anchorMax = mx;
    }
    if (GameObject* h = handleRect.get()) {
        Transform& ht = h->transform();
        float at = reverse ? 1 - t : t;
        Vec2 a{0.5f, 0.5f};
        (axis == 0 ? a.x : a.y) = at;
        ht.anchorMin = ht.anchorMax = a;
    }
}

// Measures on the parent of the fill, else of the handle, else on the slider itself, since anchors
// are relative to the parent.
void Slider::SetFromPointer(const PointerEvent& e) {
    GameObject* track = gameObject();
    if (GameObject* f = fillRect.get(); f && f->parent())
        track = f->parent();
    else if (GameObject* h = handleRect.get(); h && h->parent())
        track = h->parent();
    Vec2 local;
    if (!ScreenPointToLocal(*track, e.position, local)) return;
    const Transform& t = track->transform();
    Vec2 size = t.rectSize();
    // The local origin is the pivot: a width of 200 with pivot 0.5 starts at -100, so local x 50
    // gives 150 / 200 = 0.75.
    Vec2 min = Vec2{0, 0} - t.pivot * size;
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    float len = axis == 0 ? size.x : size.y;
    if (len <= 0) return;
    float n = ((axis == 0 ? local.x - min.x : local.y - min.y)) / len;
    n = n < 0 ? 0 : n > 1 ? 1 : n;
    // Mirrors the flip in UpdateVisuals, so the handle lands under the pointer.
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEvent& e) {
    if (isActiveAndEnabled() && IsInteractable()) SetFromPointer(e);
}

// Checked on each event, so a slider that is disabled during a drag stops following.
void Slider::OnDrag(PointerEvent& e) {
    if (isActiveAndEnabled() && IsInteractable()) SetFromPointer(e);
}

}  // namespace engine
