/*
 * Slides a content object behind a view rectangle in answer to drags, wheel steps and normalised
 * positions. GetBounds measures both rectangles in the view's space, the input paths work out a
 * shift there, and MoveContent applies it to the content's transform. Drag and wheel clamp the
 * result before they raise onValueChanged. OnEnable registers each instance in a shared list,
 * through which ClampAll corrects those that are not being dragged.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_fields.h"

namespace engine {
namespace {

// Entries stay after a component is disabled and may read as null, so a user of the list must
// check both.
std::vector<Ref<ScrollRect>>& All() {
    static std::vector<Ref<ScrollRect>> v;
    return v;
}

UiRect LocalRect(const Transform& t) {
    Vec2 size = t.rectSize();
    // The local origin lies at the pivot: a width of 200 with pivot 0.5 runs from -100 to 100.
    Vec2 min = Vec2{0, 0} - t.pivot * size;
    return {min, min + size};
}

}  // namespace

void ScrollRect::Describe(TypeBuilder<ScrollRect>& b) {
    b.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

void ScrollRect::OnEnable() {
    transform().isRect = true;
    auto& v = All();
    // Drops entries that have gone null, so the list does not gather dead ones.
    v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<ScrollRect>& r) { return !r; }),
            v.end());
    v.emplace_back(this);
}

GameObject* ScrollRect::View() const {
    GameObject* v = viewport.get();
    return v ? v : gameObject();
}

// The content's bounds grow to the view's size around its pivot when smaller.
bool ScrollRect::GetBounds(Bounds& view, Bounds& contentBounds) const {
    GameObject* c = content.get();
    if (!c) return false;
    const Transform& vt = View()->transform();
    UiRect vr = LocalRect(vt);
    view = {vr.min, vr.max};
    const Transform& ct = c->transform();
    UiRect cr = LocalRect(ct);
    // Takes content space to world space and then into the view's space, where both bounds can be
    // compared.
    Mat4 toView = vt.worldToLocal() * ct.localToWorld();
    Vec2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    // All four corners are mapped, because under rotation any of them can be the extreme one.
    for (Vec2 k : {cr.min, Vec2{cr.min.x, cr.max.y}, cr.max, Vec2{cr.max.x, cr.min.y}}) {
        Vec3 p = toView.MultiplyPoint({k.x, k.y, 0});
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    for (int axis = 0; axis < 2; ++axis) {
        float* lo = axis == 0 ? &mn.x : &mn.y;
        float* hi = axis == 0 ? &mx.x : &mx.y;
        float viewLen = axis == 0 ? view.size().x : view.size().y;
        float excess = viewLen - (*hi - *lo);
        // Shares out the missing length by pivot. A view 100 high with content 60 high and pivot 1
        // puts all 40 below, so short content stays aligned to the top.
        if (excess > 0) {
            float pivot = axis == 0 ? ct.pivot.x : ct.pivot.y;
            *lo -= excess * pivot;
            *hi += excess * (1 - pivot);
        }
    }
    contentBounds = {mn, mx};
    return true;
}

Vec2 ScrollRect::normalizedPosition() const {
    Bounds view, cb;
    if (!GetBounds(view, cb)) return {0, 0};
    float out[2];
    for (int axis = 0; axis < 2; ++axis) {
        float vmin = axis == 0 ? view.min.x : view.min.y;
        float cmin = axis == 0 ? cb.min.x : cb.min.y;
        float hidden = (axis == 0 ? cb.size().x - view.size().x : cb.size().y - view.size().y);
        // With nothing hidden there is no range to divide by, so the answer is 0 or 1. Otherwise,
        // content of 300 in a view of 100 hides 200, and a view starting 50 above the content's
        // low end gives 0.25.
        out[axis] = hidden <= 1e-4f ? (vmin > cmin + 1e-4f ? 1.f : 0.f) : (vmin - cmin) / hidden;
    }
    return {out[0], out[1]};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetNormalizedPositionAxis(0, p.x);
    SetNormalizedPositionAxis(1, p.y);
}

// Ignores the horizontal and vertical switches, so code can place an axis that the user cannot
// scroll.
void ScrollRect::SetNormalizedPositionAxis(int axis, float v) {
    Bounds view, cb;
    if (!GetBounds(view, cb)) return;
    float vmin = axis == 0 ? view.min.x : view.min.y;
    float cmin = axis == 0 ? cb.min.x : cb.min.y;
    float hidden = axis == 0 ? cb.size().x - view.size().x : cb.size().y - view.size().y;
    // Solves the normalised formula for the content's low edge: v = 0 lines up the low edges, v =
    // 1 the high edges.
    float delta = (vmin - v * hidden) - cmin;
    // A negligible move returns before the event, so listeners are not told of it.
    if (std::fabs(delta) < 1e-5f) return;
    MoveContent(axis == 0 ? Vec2{delta, 0} : Vec2{0, delta});
    onValueChanged.Invoke(normalizedPosition());
}

// Moves the content by a delta given in the view's space.
void ScrollRect::MoveContent(Vec2 viewDelta) {
    GameObject* c = content.get();
    if (!c) return;
    Transform& ct = c->transform();
    const Transform& vt = View()->transform();
    // Only the direction and scale of the delta matter, hence MultiplyVector. It ends in the
    // parent's space because localPosition is measured there.
    Vec3 worldDelta = vt.localToWorld().MultiplyVector({viewDelta.x, viewDelta.y, 0});
    Transform* parent = ct.parent();
    Vec3 localDelta = parent ? parent->worldToLocal().MultiplyVector(worldDelta) : worldDelta;
    ct.SetLocalPosition(ct.localPosition() + localDelta);
}

void ScrollRect::Clamp() {
    Bounds view, cb;
    if (!GetBounds(view, cb)) return;
    Vec2 offset{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        float vmin = axis == 0 ? view.min.x : view.min.y,
              vmax = axis == 0 ? view.max.x : view.max.y;
        float cmin = axis == 0 ? cb.min.x : cb.min.y, cmax = axis == 0 ? cb.max.x : cb.max.y;
        float o = 0;
        // A gap at the low end pulls the content down or left: view edge 0 and content edge 20
        // give -20. GetBounds makes the content at least as long as the view, so a real gap can
        // exist at one end only. The tolerance ignores rounding noise.
        if (vmin - cmin < -1e-3f)
            o = vmin - cmin;
        else if (vmax - cmax > 1e-3f)
            o = vmax - cmax;
        (axis == 0 ? offset.x : offset.y) = o;
    }
    if (offset.x != 0 || offset.y != 0) MoveContent(offset);
}

void ScrollRect::ClampAll() {
    auto& v = All();
    // Content being dragged is skipped, as OnDrag clamps it itself.
    for (size_t i = 0; i < v.size(); ++i)
        if (ScrollRect* s = v[i].get(); s && s->isActiveAndEnabled() && !s->draggingContent_)
            s->Clamp();
}

bool ScrollRect::PointerInView(const PointerEvent& e, Vec2& local) const {
    return ScreenPointToLocal(*View(), e.position, local);
}

void ScrollRect::OnBeginDrag(PointerEvent& e) {
    if (!isActiveAndEnabled() || !content) return;
    Vec2 local;
    if (!PointerInView(e, local)) return;
    draggingContent_ = true;
    // The content's start is kept in the view's space, like the pointer's, so OnDrag can add the
    // two directly.
    dragStartPointer_ = local;
    Bounds view, cb;
    GetBounds(view, cb);
    dragStartContent_ = cb.min;
}

void ScrollRect::OnDrag(PointerEvent& e) {
    if (!draggingContent_ || !isActiveAndEnabled()) return;
    Vec2 local;
    if (!PointerInView(e, local)) return;
    Bounds view, cb;
    if (!GetBounds(view, cb)) return;
    // Measured from the start of the drag, not from the last event. A pointer that went 30 units
    // past the end must come back 30 before the content moves again.
    Vec2 want = dragStartContent_ + (local - dragStartPointer_);
    Vec2 delta = want - cb.min;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    MoveContent(delta);
    // Clamping comes first so that listeners receive the final position.
    Clamp();
    onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnScroll(PointerEvent&, Vec2 steps) {
    if (!isActiveAndEnabled()) return;
    Vec2 delta{0, 0};
    // A positive step moves the content down, which brings its upper part into view.
    if (vertical) delta.y = -steps.y * scrollSensitivity;
    // When only horizontal scrolling is on, the ordinary vertical wheel drives it too.
    if (horizontal) delta.x = (vertical ? steps.x : steps.x + steps.y) * scrollSensitivity;
    MoveContent(delta);
    Clamp();
    onValueChanged.Invoke(normalizedPosition());
}

}  // namespace engine
