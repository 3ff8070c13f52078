#pragma once
// A scroll view: its content moves inside the viewport (its own rect when none is
// set) when dragged or wheeled, and is kept inside the viewport's bounds. The
// normalised position is 0 at the content's bottom (left) end and 1 at its top
// (right) end. No inertia and no elastic overshoot: a drag moves it, a release
// stops it.
#include "engine/ui/events.h"
#include "engine/ui/ui_event.h"

namespace engine {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    Ref<GameObject> content;
    Ref<GameObject> viewport;
    bool horizontal = true;
    bool vertical = true;
    // Canvas units the content moves per wheel step.
    float scrollSensitivity = 50;
    UiEvent<Vec2> onValueChanged;
    static void Describe(TypeBuilder<ScrollRect>& b);

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(0, v); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(1, v); }
    // Moves the content back inside the viewport (the layout pass calls it every frame).
    void Clamp();

    void OnEnable() override;
    void OnInitializePotentialDrag(PointerEvent&) override {}
    void OnBeginDrag(PointerEvent& e) override;
    void OnDrag(PointerEvent& e) override;
    void OnEndDrag(PointerEvent&) override { draggingContent_ = false; }
    void OnScroll(PointerEvent& e, Vec2 steps) override;

    static void ClampAll();

  private:
    struct Bounds {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
    };
    GameObject* View() const;
    bool GetBounds(Bounds& view, Bounds& content) const;
    void SetNormalizedPositionAxis(int axis, float v);
    void MoveContent(Vec2 viewDelta);
    bool PointerInView(const PointerEvent& e, Vec2& local) const;

    bool draggingContent_ = false;
    Vec2 dragStartPointer_, dragStartContent_;
};

}  // namespace engine
