/*
 * Sizes and positions UI children, working from a shared list that groups and fitters join when
 * enabled. Layout::Run drives it: preferred sizes are computed deepest first, so a parent reads
 * fresh figures from nested groups, then fitters set sizes and groups place children from the top
 * down. Groups share LayoutChildren to choose children and Place to turn slots into local
 * positions. PreferredSizeOf reads a group's stored result rather than computing it, so
 * ComputePreferred has to run before anything that asks for it.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_fields.h"

namespace engine {

// In these name tables the order must match the enumerators, because NamedEnumCodec uses a name's
// index as the enum value.
constexpr std::array<const char*, 4> kCornerNames = {"UpperLeft", "UpperRight", "LowerLeft",
                                                     "LowerRight"};
constexpr std::array<const char*, 2> kAxisNames = {"Horizontal", "Vertical"};
constexpr std::array<const char*, 3> kConstraintNames = {"Flexible", "FixedColumnCount",
                                                         "FixedRowCount"};
constexpr std::array<const char*, 3> kFitNames = {"Unconstrained", "MinSize", "PreferredSize"};
template <>
struct FieldCodec<GridLayoutGroup::Corner> : NamedEnumCodec<GridLayoutGroup::Corner, kCornerNames> {
};
template <>
struct FieldCodec<GridLayoutGroup::Axis> : NamedEnumCodec<GridLayoutGroup::Axis, kAxisNames> {};
template <>
struct FieldCodec<GridLayoutGroup::Constraint>
    : NamedEnumCodec<GridLayoutGroup::Constraint, kConstraintNames> {};
template <>
struct FieldCodec<ContentSizeFitter::FitMode>
    : NamedEnumCodec<ContentSizeFitter::FitMode, kFitNames> {};

// "padding": [left, right, top, bottom] or one number for all four.
template <>
struct FieldCodec<Padding> {
    // A single number such as 8 sets all four sides; Write gives the four-number form even then.
    // An array of any other length is refused.
    static void Read(const Json& j, Padding& v, FieldContext&) {
        if (j.is_number()) {
            v.left = v.right = v.top = v.bottom = j.get<float>();
            return;
        }
        if (!j.is_array() || j.size() != 4)
            throw FieldError("expected [left, right, top, bottom], got " + j.dump());
        v = {JsonFloat(j[0]), JsonFloat(j[1]), JsonFloat(j[2]), JsonFloat(j[3])};
    }
    static Json Write(const Padding& v) { return Json::array({v.left, v.right, v.top, v.bottom}); }
    static void VisitRefs(Padding&, const std::function<void(RefBase&)>&) {}
};

namespace {

std::vector<Ref<Component>>& Registered() {
    static std::vector<Ref<Component>> v;
    return v;
}

// Enabling a component again must not list it twice, or each pass would handle it twice. Disabled
// components stay listed and Run skips them.
void Remember(Component* c) {
    detail::InstallUiSystems();
    auto& v = Registered();
    for (auto& r : v)
        if (r.get() == c) return;
    v.emplace_back(c);
}

// Counts ancestors, so a root has depth 0 and its children 1.
int Depth(const GameObject* o) {
    int d = 0;
    for (; o->parent(); o = o->parent()) ++d;
    return d;
}

template <class T>
void DescribeGroup(TypeBuilder<T>& b) {
    // The members belong to LayoutGroup, so their pointers are cast to T's member type to match
    // TypeBuilder<T>.
    b.Field("padding", static_cast<Padding T::*>(&LayoutGroup::padding))
        .Field("childAlignment", static_cast<TextAnchor T::*>(&LayoutGroup::childAlignment));
}

template <class T>
void DescribeLine(TypeBuilder<T>& b) {
    DescribeGroup(b);
    using G = HorizontalOrVerticalLayoutGroup;
    b.Field("spacing", static_cast<float T::*>(&G::spacing))
        .Field("childControlWidth", static_cast<bool T::*>(&G::childControlWidth))
        .Field("childControlHeight", static_cast<bool T::*>(&G::childControlHeight))
        .Field("childForceExpandWidth", static_cast<bool T::*>(&G::childForceExpandWidth))
        .Field("childForceExpandHeight", static_cast<bool T::*>(&G::childForceExpandHeight));
}

float Along(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float AlignmentAlong(TextAnchor a, int axis) {
    // Relies on TextAnchor running row by row from the top, three to a row. Index 5 gives 5 % 3 =
    // 2, so 1 (right), and 5 / 3 = 1, so 0.5 (middle).
    int i = static_cast<int>(a);
    return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;  // 0 left / top, 1 right / bottom
}

}  // namespace

void LayoutElement::Describe(TypeBuilder<LayoutElement>& b) {
    b.Field("ignoreLayout", &LayoutElement::ignoreLayout)
        .Field("preferredWidth", &LayoutElement::preferredWidth)
        .Field("preferredHeight", &LayoutElement::preferredHeight);
}

void LayoutGroup::OnEnable() {
    transform().isRect = true;
    Remember(this);
}

std::vector<GameObject*> LayoutGroup::LayoutChildren() const {
    std::vector<GameObject*> out;
    for (GameObject* c : gameObject()->children()) {
        // Tests the child's own active flag, not its parents'. A disabled LayoutElement does not
        // keep its child out.
        if (!c->activeSelf()) continue;
        if (auto* le = c->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout)
            continue;
        out.push_back(c);
    }
    return out;
}

void LayoutGroup::Place(GameObject* child, float x, float y, float w, float h, float childW,
                        float childH) const {
    Transform& ct = child->transform();
    ct.isRect = true;
    Vec2 size = ct.rectSize();
    if (childW >= 0) size.x = childW;
    if (childH >= 0) size.y = childH;
    if (childW >= 0 || childH >= 0) ct.SetRectSize(size);
    const Transform& pt = transform();
    Vec2 psize = pt.rectSize();
    // Local positions are measured from the group's pivot with y upwards, so this finds the
    // top-left corner in those terms: a 200 by 100 group with a centred pivot has left = -100 and
    // top = 50.
    float left = -pt.pivot.x * psize.x, top = (1 - pt.pivot.y) * psize.y;
    // Inside a slot larger than the child, the child sits by the group's alignment.
    float ox = (w - size.x) * AlignmentAlong(childAlignment, 0);
    float oy = (h - size.y) * AlignmentAlong(childAlignment, 1);
    Vec3 lp = ct.localPosition();
    // The position is that of the child's pivot, so the pivot's offset is added to the child's
    // top-left corner. With that group, a slot at (10, 0) and a 40 by 20 child that fills it,
    // pivot centred, x is -100 + 10 + 20 = -70 and y is 50 - 10 = 40. z is kept.
    ct.SetLocalPosition(
        {left + x + ox + ct.pivot.x * size.x, top - y - oy - (1 - ct.pivot.y) * size.y, lp.z});
}

// An enabled group on the object decides first; without one, the first enabled Graphic in
// component order does, and with neither the size is (0, 0). An enabled LayoutElement then
// overrides each axis it sets to 0 or more, leaving the other as it was.
Vec2 PreferredSizeOf(GameObject* obj) {
    Vec2 out{0, 0};
    if (auto* g = obj->GetComponent<LayoutGroup>(); g && g->enabled())
        out = g->preferredSize();
    else
        for (auto& c : obj->components())
            if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled()) {
                out = gr->preferredSize();
                break;
            }
    if (auto* le = obj->GetComponent<LayoutElement>(); le && le->enabled()) {
        if (le->preferredWidth >= 0) out.x = le->preferredWidth;
        if (le->preferredHeight >= 0) out.y = le->preferredHeight;
    }
    return out;
}

void HorizontalOrVerticalLayoutGroup::ComputePreferred() {
    int main = mainAxis();
    bool control[2] = {childControlWidth, childControlHeight};
    float sum = 0, cross = 0;
    auto kids = LayoutChildren();
    for (GameObject* c : kids) {
        Vec2 size = c->transform().rectSize(), pref = PreferredSizeOf(c);
        // An axis the group controls counts the child's preferred size; otherwise the child's
        // present size counts.
        Vec2 s{control[0] ? pref.x : size.x, control[1] ? pref.y : size.y};
        sum += Along(s, main);
        cross = std::max(cross, Along(s, 1 - main));
    }
    // The guard matters because size() is unsigned and 0 - 1 would wrap. Children 30 and 50 wide
    // with spacing 10 give 90, and padding of 5 on each side makes 100.
    if (!kids.empty()) sum += spacing * (kids.size() - 1);
    Vec2 pad{padding.left + padding.right, padding.top + padding.bottom};
    preferred_ = main == 0 ? Vec2{sum + pad.x, cross + pad.y} : Vec2{cross + pad.x, sum + pad.y};
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    int main = mainAxis(), cross = 1 - main;
    bool control[2] = {childControlWidth, childControlHeight};
    bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    auto kids = LayoutChildren();
    if (kids.empty()) return;
    Vec2 inner =
        transform().rectSize() - Vec2{padding.left + padding.right, padding.top + padding.bottom};
    std::vector<Vec2> sizes;
    float total = spacing * (kids.size() - 1);
    for (GameObject* c : kids) {
        Vec2 size = c->transform().rectSize(), pref = PreferredSizeOf(c);
        sizes.push_back({control[0] ? pref.x : size.x, control[1] ? pref.y : size.y});
        total += Along(sizes.back(), main);
    }
    float room = Along(inner, main) - total;
    // Spare room is split equally among the slots: 300 inside with three children totalling 240
    // adds 20 to each. Nothing shrinks when the children overflow.
    float extra = expand[main] && room > 0 ? room / kids.size() : 0;
    // Without expansion the whole line moves by the alignment; an overflowing line starts at the
    // padding edge whatever the alignment.
    float pos = extra > 0 || room <= 0 ? 0 : room * AlignmentAlong(childAlignment, main);
    float slotCross = Along(inner, cross);
    for (size_t i = 0; i < kids.size(); ++i) {
        float slotMain = Along(sizes[i], main) + extra;
        // A controlled child fills its slot, extra room included. An uncontrolled one passes -1 to
        // keep its size, and Place aligns it within the slot.
        float childMain = control[main] ? slotMain : -1;
        float childCross = -1;
        if (control[cross])
            childCross = expand[cross] ? slotCross : std::min(Along(sizes[i], cross), slotCross);
        // Sizes are held as main and cross, so a vertical group swaps them back to width and
        // height here.
        if (main == 0)
            Place(kids[i], padding.left + pos, padding.top, slotMain, slotCross, childMain,
                  childCross);
        else
            Place(kids[i], padding.left, padding.top + pos, slotCross, slotMain, childCross,
                  childMain);
        pos += slotMain + spacing;
    }
}

void HorizontalLayoutGroup::Describe(TypeBuilder<HorizontalLayoutGroup>& b) {
    DescribeLine(b);
}
void VerticalLayoutGroup::Describe(TypeBuilder<VerticalLayoutGroup>& b) {
    DescribeLine(b);
}

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& b) {
    DescribeGroup(b);
    b.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

// Finds how many columns and rows n children need, each at least 1 even when n is 0. The integer
// divisions round up: 7 children in 3 columns take (7 + 2) / 3 = 3 rows.
void GridLayoutGroup::GridShape(int n, int& cols, int& rows) const {
    int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        cols = count;
        rows = std::max(1, (n + cols - 1) / cols);
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        cols = std::max(1, (n + rows - 1) / rows);
    } else {
        float width = transform().rectSize().x - padding.left - padding.right;
        // n cells have n - 1 gaps, so one spacing is added to the width before dividing: 320 wide
        // with cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The small addition keeps
        // float rounding from losing a column that fits exactly.
        cols = std::max(1, static_cast<int>(
                               std::floor((width + spacing.x + 1e-3f) / (cellSize.x + spacing.x))));
        rows = std::max(1, (n + cols - 1) / cols);
    }
    // A flexible grid that fills downwards takes its row count from the height, replacing the
    // shape just worked out from the width.
    if (startAxis == Axis::Vertical && constraint == Constraint::Flexible) {
        float height = transform().rectSize().y - padding.top - padding.bottom;
        rows = std::max(1, static_cast<int>(std::floor((height + spacing.y + 1e-3f) /
                                                       (cellSize.y + spacing.y))));
        cols = std::max(1, (n + rows - 1) / rows);
    }
}

void GridLayoutGroup::ComputePreferred() {
    int n = static_cast<int>(LayoutChildren().size()), cols = 1, rows = 1;
    GridShape(n, cols, rows);
    // With fewer children than fit in a row, ask just for the columns in use. The shape itself
    // comes from the rect's width before the fitters run.
    if (constraint == Constraint::Flexible && startAxis == Axis::Horizontal && n > 0)
        cols = std::min(cols, n);
    preferred_ = {padding.left + padding.right + cols * cellSize.x + (cols - 1) * spacing.x,
                  padding.top + padding.bottom + rows * cellSize.y + (rows - 1) * spacing.y};
}

void GridLayoutGroup::Arrange() {
    auto kids = LayoutChildren();
    int n = static_cast<int>(kids.size()), cols = 1, rows = 1;
    if (n == 0) return;
    GridShape(n, cols, rows);
    // Alignment and mirroring work on the cells in use: 2 children in a 4-column grid form a block
    // 2 wide, so centring centres those two.
    int usedCols = startAxis == Axis::Horizontal ? std::min(cols, n) : cols;
    int usedRows = startAxis == Axis::Vertical ? std::min(rows, n) : rows;
    Vec2 block{usedCols * cellSize.x + (usedCols - 1) * spacing.x,
               usedRows * cellSize.y + (usedRows - 1) * spacing.y};
    Vec2 inner =
        transform().rectSize() - Vec2{padding.left + padding.right, padding.top + padding.bottom};
    float ox = padding.left + (inner.x - block.x) * AlignmentAlong(childAlignment, 0);
    float oy = padding.top + (inner.y - block.y) * AlignmentAlong(childAlignment, 1);
    bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool bottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        // With 3 columns filled row by row, child 4 lands in column 1, row 1. The vertical axis
        // swaps the roles and divides by rows.
        int col = startAxis == Axis::Horizontal ? i % cols : i / rows;
        int row = startAxis == Axis::Horizontal ? i / cols : i % rows;
        // Starting from a right or bottom corner mirrors the index within the used block: column 0
        // of 3 becomes 2.
        if (right) col = usedCols - 1 - col;
        if (bottom) row = usedRows - 1 - row;
        Place(kids[i], ox + col * (cellSize.x + spacing.x), oy + row * (cellSize.y + spacing.y),
              cellSize.x, cellSize.y, cellSize.x, cellSize.y);
    }
}

void ContentSizeFitter::Describe(TypeBuilder<ContentSizeFitter>& b) {
    b.Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::OnEnable() {
    transform().isRect = true;
    Remember(this);
}

void ContentSizeFitter::Fit() {
    if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
    Vec2 pref = PreferredSizeOf(gameObject());
    Transform& t = transform();
    Vec2 size = t.rectSize();
    if (horizontalFit != FitMode::Unconstrained)
        size.x = horizontalFit == FitMode::PreferredSize ? pref.x : 0;
    if (verticalFit != FitMode::Unconstrained)
        size.y = verticalFit == FitMode::PreferredSize ? pref.y : 0;
    if (size != t.rectSize()) t.SetRectSize(size);
}

void Layout::Run() {
    auto& v = Registered();
    // Destroyed components are dropped first, because the loop below uses each pointer without a
    // null check.
    v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<Component>& r) { return !r; }),
            v.end());
    struct Entry {
        Component* c;
        int depth;
    };
    std::vector<Entry> live;
    for (auto& r : v)
        if (Component* c = r.get(); c->isActiveAndEnabled())
            live.push_back({c, Depth(c->gameObject())});
    // Deepest first, so a nested group's preferred size is ready when its parent asks. The stable
    // sort keeps registration order at equal depth.
    std::stable_sort(live.begin(), live.end(),
                     [](const Entry& a, const Entry& b) { return a.depth > b.depth; });
    for (auto& e : live)
        if (auto* g = dynamic_cast<LayoutGroup*>(e.c)) g->ComputePreferred();
    // Now parents come first, because a group arranges its children by its own size, which its
    // parent group may just have set. The fitters all run before any group arranges, so a
    // controlling parent group can still override a fitted size.
    std::stable_sort(live.begin(), live.end(),
                     [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
    for (auto& e : live)
        if (auto* f = dynamic_cast<ContentSizeFitter*>(e.c)) f->Fit();
    for (auto& e : live)
        if (auto* g = dynamic_cast<LayoutGroup*>(e.c)) g->Arrange();
    // Comes last because the passes above may have resized or moved what the scroll views hold.
    ScrollRect::ClampAll();
}

}  // namespace engine
