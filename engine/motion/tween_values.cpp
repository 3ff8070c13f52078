// What each kind of tween reads, and how its ends are fixed from it.
#include <cmath>

#include "engine/motion/tween_values.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace engine::detail {
namespace {

// Only the first three lanes are filled; out[3] keeps whatever the caller had there.
void Put3(Vec3 v, float out[4]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
// enough to land in -180 to 180. 350 becomes -10 and -270 becomes 90; exactly 180 or -180 stays as
// it is.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// The target, looked up once per read or write; null without one.
Object* TargetOf(const TweenState& t) {
    // Null has two meanings here, no target at all or a target that is gone, so callers test
    // hasTarget as well to tell them apart.
    return t.hasTarget ? t.target.object() : nullptr;
}

}  // namespace

// Only the lanes the property uses are written, and None writes nothing yet succeeds. SetEnds
// reads all four lanes, so the array needs initial values before it comes here.
bool ReadValue(TweenState& t, float out[4]) {
    Object* target = TargetOf(t);
    if (t.hasTarget && !target) return false;
    switch (t.prop) {
        case TweenProp::None:
            return true;
        case TweenProp::Position:
            Put3(As<GameObject>(target)->transform().position(), out);
            return true;
        case TweenProp::LocalPosition:
            Put3(As<GameObject>(target)->transform().localPosition(), out);
            return true;
        case TweenProp::AnchoredPosition: {
            const Transform& tr = As<GameObject>(target)->transform();
            Put3(Vec3{tr.anchoredPosition(), tr.anchoredZ()}, out);
            return true;
        }
        case TweenProp::LocalScale:
            Put3(As<GameObject>(target)->transform().localScale(), out);
            return true;
        case TweenProp::SizeDelta:
            Put3(Vec3{As<GameObject>(target)->transform().sizeDelta}, out);
            return true;
        case TweenProp::RectSize:
            Put3(Vec3{As<GameObject>(target)->transform().rectSize()}, out);
            return true;
        case TweenProp::Rotation:
            Put3(As<GameObject>(target)->transform().eulerAngles(), out);
            return true;
        case TweenProp::LocalRotation:
            Put3(As<GameObject>(target)->transform().localEulerAngles(), out);
            return true;
        case TweenProp::GraphicColor: {
            const Color& c = As<Graphic>(target)->color;
            out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
            return true;
        }
        case TweenProp::GraphicAlpha:
            out[0] = As<Graphic>(target)->color.a;
            return true;
        case TweenProp::GroupAlpha:
            out[0] = As<CanvasGroup>(target)->alpha;
            return true;
        case TweenProp::Fill:
            out[0] = As<Image>(target)->fillAmount;
            return true;
        case TweenProp::MaterialFloat:
            // The parameter lives on the material held in the state; a target, if there is one,
            // only decides above whether the tween can still run.
            out[0] = t.material->GetFloat(t.name);
            return true;
        case TweenProp::ScrollPosition:
            Put3(Vec3{As<ScrollRect>(target)->normalizedPosition()}, out);
            return true;
        case TweenProp::ScrollVertical:
            out[0] = As<ScrollRect>(target)->verticalNormalizedPosition();
            return true;
        case TweenProp::ScrollHorizontal:
            out[0] = As<ScrollRect>(target)->horizontalNormalizedPosition();
            return true;
        case TweenProp::TextVisible:
            // A text reveal starts from no characters, whatever is visible now.
            out[0] = 0;
            return true;
        case TweenProp::Custom:
            out[0] = t.getter ? t.getter() : 0;
            return true;
    }
    return true;
}

// Does the lookup, then hands over to the inline overload that takes the target. False means that
// nothing was written.
bool WriteValue(TweenState& t, const float v[4]) {
    Object* target = TargetOf(t);
    if (t.hasTarget && !target) return false;
    WriteValue(t, target, v);
    return true;
}

void SetEnds(TweenState& t, const float cur[4]) {
    for (int i = 0; i < 4; ++i) {
        // Waypoints are offsets added to the start value, so the start is all they need; to and
        // change play no part.
        if (t.path == TweenPath::Waypoints) {
            t.from[i] = cur[i];
            continue;
        }
        t.from[i] = cur[i];
        // With to = 5 and a current value of 10, to becomes 15 and change 5.
        if (t.relative) t.to[i] += cur[i];
        t.change[i] = t.to[i] - t.from[i];
    }
    bool rotation = t.prop == TweenProp::Rotation || t.prop == TweenProp::LocalRotation;
    // An absolute Fast rotation goes the short way round: from 350 to 10 the change of -340
    // becomes 20, ending at 370, the same orientation. Relative turns keep their full change, so
    // 720 still makes two turns.
    if (rotation && t.rotateMode == RotateMode::Fast && !t.relative)
        for (int i = 0; i < 3; ++i) t.change[i] = WrapDegrees(t.change[i]);
    // Cleared only after the rotation test above has read it. A later call then treats to as
    // absolute instead of adding the start value again.
    t.relative = false;  // applied
}

}  // namespace engine::detail
