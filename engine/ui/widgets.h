#pragma once
// The interactive widgets: buttons, toggles and sliders. A widget reacts only
// while it is active, enabled and interactable (a canvas group above may turn
// interaction off for a whole subtree).
#include "engine/ui/events.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Selectable : public Component {
  public:
    bool interactable = true;
    // interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
};

class Button : public Selectable, public IPointerClickHandler {
  public:
    UiEvent<> onClick;
    static void Describe(TypeBuilder<Button>& b);
    void OnPointerClick(PointerEvent& e) override;
};

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    // The object shown while the toggle is on (a check mark).
    Ref<GameObject> graphic;
    UiEvent<bool> onValueChanged;
    static void Describe(TypeBuilder<Toggle>& b);

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(PointerEvent& e) override;
    void Start() override { UpdateGraphic(); }

  private:
    void UpdateGraphic();
    bool isOn_ = false;
};

class Slider : public Selectable,
               public IPointerDownHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    // Stretched from the track's start to the value (its anchors follow the value).
    Ref<GameObject> fillRect;
    // Anchored at the value.
    Ref<GameObject> handleRect;
    UiEvent<float> onValueChanged;
    static void Describe(TypeBuilder<Slider>& b);

    float value() const { return value_; }
    // Clamped to [min, max] (rounded with wholeNumbers); listeners hear a change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void Start() override { UpdateVisuals(); }
    void OnPointerDown(PointerEvent& e) override;
    void OnInitializePotentialDrag(PointerEvent& e) override { e.useDragThreshold = false; }
    void OnDrag(PointerEvent& e) override;

  private:
    void Set(float v, bool notify);
    void SetFromPointer(const PointerEvent& e);
    void UpdateVisuals();
    float value_ = 0;
};

}  // namespace engine
