#pragma once
// Layout groups place their active children in a row, a column or a grid; a
// content size fitter sizes its own rect to what its group or label prefers.
// Layout runs once a frame after LateUpdate (and on demand with Layout::Run), so
// positions set by a group are seen from the next frame's Update on, or at once
// after a Layout::Run.
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/text_layout.h"

namespace engine {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Overrides what a child reports to its group, or keeps it out of the layout.
class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
    float preferredWidth = -1;  // below 0: not set
    float preferredHeight = -1;
    static void Describe(TypeBuilder<LayoutElement>& b);
};

class LayoutGroup : public Component {
  public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The size the group wants for its children (computed in the layout pass).
    Vec2 preferredSize() const { return preferred_; }
    virtual void ComputePreferred() = 0;
    virtual void Arrange() = 0;

    void OnEnable() override;

  protected:
    std::vector<GameObject*> LayoutChildren() const;
    // The slot is (x, y) from the group's top-left corner, w by h; a child size below
    // 0 keeps the child's own, and a child smaller than its slot sits by the alignment.
    void Place(GameObject* child, float x, float y, float w, float h, float childW,
               float childH) const;
    Vec2 preferred_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    void ComputePreferred() override;
    void Arrange() override;

  protected:
    virtual int mainAxis() const = 0;  // 0 x, 1 y
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    static void Describe(TypeBuilder<HorizontalLayoutGroup>& b);

  protected:
    int mainAxis() const override { return 0; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    static void Describe(TypeBuilder<VerticalLayoutGroup>& b);

  protected:
    int mainAxis() const override { return 1; }
};

class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    static void Describe(TypeBuilder<GridLayoutGroup>& b);
    void ComputePreferred() override;
    void Arrange() override;

  private:
    void GridShape(int n, int& cols, int& rows) const;
};

class ContentSizeFitter : public Component {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    static void Describe(TypeBuilder<ContentSizeFitter>& b);
    void Fit();
    void OnEnable() override;
};

// What a layout group gives a child whose size it controls.
Vec2 PreferredSizeOf(GameObject* obj);

class Layout {
  public:
    // Every active group and fitter: sizes bottom-up, then placement top-down;
    // then scroll views are clamped.
    static void Run();
};

}  // namespace engine
