// The factories: one tween per kind of value.
#include <cmath>

#include "engine/base/random.h"
#include "engine/motion/tween_state.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace engine {

using detail::TweenPath;
using detail::TweenProp;
using detail::TweenState;

namespace {

// Reserves a tween slot and writes the end value into it; the factories that animate a value all
// come through here. The caller's array is copied, so it may be a local. `axes` is a bit mask over
// the components: 1 is x, 2 is y, 3 is both, and the default 0xF covers all four possible
// components.
TweenHandle Make(TweenProp prop, const Object* target, float duration, const float* to, int width,
                 uint8_t axes = 0xF) {
    TweenState* t = nullptr;
    TweenHandle h = detail::NewTween(prop, target, duration, t);
    t->width = static_cast<uint8_t>(width);
    t->axes = axes;
    // `to` must hold at least `width` floats; callers pass 1 for scalars up to 4 for colours.
    for (int i = 0; i < width; ++i) t->to[i] = to[i];
    return h;
}

TweenHandle Vec(TweenProp prop, GameObject* obj, Vec3 to, float duration, uint8_t axes = 0xF) {
    float v[3] = {to.x, to.y, to.z};
    return Make(prop, obj, duration, v, 3, axes);
}

TweenHandle Scalar(TweenProp prop, const Object* target, float to, float duration) {
    return Make(prop, target, duration, &to, 1);
}

// Lets a factory set fields that Make has no parameter for. Callers use the result unchecked, so
// it is meant for a handle that was created a moment ago and can't have finished yet.
TweenState* StateOf(TweenHandle h) {
    return detail::Resolve(h.index(), h.generation());
}

// The angles are stored as three plain degrees values, not as a quaternion, so an end of 720 stays
// 720 and FastBeyond360 can count both turns.
TweenHandle Rotation(TweenProp prop, GameObject* obj, Vec3 euler, float duration, RotateMode mode) {
    TweenHandle h = Vec(prop, obj, euler, duration);
    StateOf(h)->rotateMode = mode;
    return h;
}

TweenHandle JumpOf(TweenProp prop, GameObject* obj, Vec3 to, float height, int jumps,
                   float duration) {
    TweenHandle h = Vec(prop, obj, to, duration);
    TweenState* t = StateOf(h);
    t->path = TweenPath::Jump;
    t->jumpHeight = height;
    // Zero or negative counts become a single arc.
    t->jumps = jumps < 1 ? 1 : jumps;
    return h;
}

// Number of waypoints for a punch or shake, rounded down: 10 a second over 0.35 s gives 3. The
// floor of 2 leaves room for one swing out plus the final return to zero, and keeps the divisions
// by this count valid for very short durations.
int Swings(int vibrato, float duration) {
    int n = static_cast<int>(vibrato * duration);
    return n < 2 ? 2 : n;
}

// Shortens v to `max` but never lengthens it. The l > 0 test keeps a zero vector from being
// divided by its own length.
Vec3 ClampLength(Vec3 v, float max) {
    float l = v.Length();
    return l > max && l > 0 ? v * (max / l) : v;
}

// Offsets out and back, shrinking evenly to nothing at the last one.
TweenHandle Punch(TweenProp prop, GameObject* obj, Vec3 punch, float duration, int vibrato,
                  float elasticity) {
    // At 0 the backward swings have no length, and at 1 they follow the same even decay as the
    // forward ones.
    elasticity = elasticity < 0 ? 0 : elasticity > 1 ? 1 : elasticity;
    // The end value stays zero because the waypoints carry the whole motion.
    TweenHandle h = Vec(prop, obj, {}, duration);
    TweenState* t = StateOf(h);
    t->path = TweenPath::Waypoints;
    int n = Swings(vibrato, duration);
    // For a punch of length 10, n = 5 and elasticity 0.5, strength runs 10, 8, 6, 4, 2 and the
    // waypoints reach 10, -4, 6, -2, 0 along the punch direction.
    float strength = punch.Length(), step = strength / n;
    for (int i = 0; i < n; ++i) {
        // Tested before the other cases so that the last waypoint is exactly zero, whatever the
        // strength left over.
        if (i == n - 1)
            t->waypoints.push_back({});
        else if (i == 0)
            t->waypoints.push_back(punch);
        else if (i % 2)
            t->waypoints.push_back(-ClampLength(punch, strength * elasticity));
        else
            t->waypoints.push_back(ClampLength(punch, strength));
        strength -= step;
    }
    return h;
}

TweenHandle Shake(TweenProp prop, GameObject* obj, float duration, Vec3 strength, int vibrato,
                  float randomness, bool fadeOut) {
    TweenHandle h = Vec(prop, obj, {}, duration);
    TweenState* t = StateOf(h);
    t->path = TweenPath::Waypoints;
    // Replaces the default ease; Punch keeps the default.
    t->ease = Ease::Linear;
    int n = Swings(vibrato, duration);
    RandomStream& rnd = Random::Cosmetic();
    // The first swing may point anywhere. Together with the one draw for each middle waypoint, a
    // shake takes n - 1 numbers from the stream, all of them at creation.
    float angle = rnd.Range(0.f, 360.f);
    for (int i = 0; i < n; ++i) {
        // Even without fadeOut the last waypoint is zero, so the shake ends where it began.
        if (i == n - 1) {
            t->waypoints.push_back({});
            break;
        }
        // With randomness 0 each swing points exactly opposite the last; with 90 the turn is
        // between 90 and 270 degrees.
        if (i > 0) angle += 180 + rnd.Range(-randomness, randomness);
        // For n = 5 the fading reach is 1, 0.8, 0.6, 0.4, and then the zero waypoint.
        float reach = fadeOut ? 1 - static_cast<float>(i) / n : 1;
        float rad = angle * kDeg2Rad;
        // x and z share the cosine, so they swing in step, while y takes the sine. Equal x and y
        // strengths put the waypoint on a circle.
        t->waypoints.push_back({strength.x * std::cos(rad) * reach,
                                strength.y * std::sin(rad) * reach,
                                strength.z * std::cos(rad) * reach});
    }
    return h;
}

}  // namespace

TweenHandle Tween::Move(GameObject* o, Vec3 to, float d) {
    return Vec(TweenProp::Position, o, to, d);
}
TweenHandle Tween::MoveX(GameObject* o, float to, float d) {
    // Mask 1 selects x alone; the zeros for y and z are fillers, not destinations. The other
    // single-axis factories work the same way.
    return Vec(TweenProp::Position, o, {to, 0, 0}, d, 1);
}
TweenHandle Tween::MoveY(GameObject* o, float to, float d) {
    return Vec(TweenProp::Position, o, {0, to, 0}, d, 2);
}
TweenHandle Tween::LocalMove(GameObject* o, Vec3 to, float d) {
    return Vec(TweenProp::LocalPosition, o, to, d);
}
TweenHandle Tween::LocalMoveX(GameObject* o, float to, float d) {
    return Vec(TweenProp::LocalPosition, o, {to, 0, 0}, d, 1);
}
TweenHandle Tween::LocalMoveY(GameObject* o, float to, float d) {
    return Vec(TweenProp::LocalPosition, o, {0, to, 0}, d, 2);
}
TweenHandle Tween::AnchorPos(GameObject* o, Vec2 to, float d) {
    // Mask 3 limits the tween to x and y, as an anchored position has no z to animate here.
    return Vec(TweenProp::AnchoredPosition, o, Vec3{to}, d, 3);
}
TweenHandle Tween::AnchorPosX(GameObject* o, float to, float d) {
    return Vec(TweenProp::AnchoredPosition, o, {to, 0, 0}, d, 1);
}
TweenHandle Tween::AnchorPosY(GameObject* o, float to, float d) {
    return Vec(TweenProp::AnchoredPosition, o, {0, to, 0}, d, 2);
}
TweenHandle Tween::Rotate(GameObject* o, Vec3 e, float d, RotateMode m) {
    return Rotation(TweenProp::Rotation, o, e, d, m);
}
TweenHandle Tween::LocalRotate(GameObject* o, Vec3 e, float d, RotateMode m) {
    return Rotation(TweenProp::LocalRotation, o, e, d, m);
}
TweenHandle Tween::Scale(GameObject* o, Vec3 to, float d) {
    return Vec(TweenProp::LocalScale, o, to, d);
}
TweenHandle Tween::Scale(GameObject* o, float s, float d) {
    return Vec(TweenProp::LocalScale, o, {s, s, s}, d);
}
TweenHandle Tween::ScaleX(GameObject* o, float to, float d) {
    return Vec(TweenProp::LocalScale, o, {to, 0, 0}, d, 1);
}
TweenHandle Tween::ScaleY(GameObject* o, float to, float d) {
    return Vec(TweenProp::LocalScale, o, {0, to, 0}, d, 2);
}
TweenHandle Tween::SizeDelta(GameObject* o, Vec2 to, float d) {
    return Vec(TweenProp::SizeDelta, o, Vec3{to}, d);
}
TweenHandle Tween::RectSize(GameObject* o, Vec2 to, float d) {
    return Vec(TweenProp::RectSize, o, Vec3{to}, d);
}

TweenHandle Tween::Jump(GameObject* o, Vec3 to, float h, int n, float d) {
    return JumpOf(TweenProp::Position, o, to, h, n, d);
}
TweenHandle Tween::LocalJump(GameObject* o, Vec3 to, float h, int n, float d) {
    return JumpOf(TweenProp::LocalPosition, o, to, h, n, d);
}
TweenHandle Tween::AnchorJump(GameObject* o, Vec2 to, float h, int n, float d) {
    TweenHandle t = JumpOf(TweenProp::AnchoredPosition, o, Vec3{to}, h, n, d);
    // JumpOf builds the tween with every axis on, so the mask is narrowed to x and y afterwards.
    // The anchored punch and shake do the same.
    StateOf(t)->axes = 3;
    return t;
}

// Works on the local position, so the offsets are in the parent's space.
TweenHandle Tween::PunchPosition(GameObject* o, Vec3 p, float d, int v, float e) {
    return Punch(TweenProp::LocalPosition, o, p, d, v, e);
}
TweenHandle Tween::PunchAnchorPos(GameObject* o, Vec2 p, float d, int v, float e) {
    TweenHandle t = Punch(TweenProp::AnchoredPosition, o, Vec3{p}, d, v, e);
    StateOf(t)->axes = 3;
    return t;
}
TweenHandle Tween::PunchScale(GameObject* o, Vec3 p, float d, int v, float e) {
    return Punch(TweenProp::LocalScale, o, p, d, v, e);
}
TweenHandle Tween::PunchRotation(GameObject* o, Vec3 p, float d, int v, float e) {
    return Punch(TweenProp::LocalRotation, o, p, d, v, e);
}

TweenHandle Tween::ShakePosition(GameObject* o, float d, Vec3 s, int v, float r, bool f) {
    return Shake(TweenProp::LocalPosition, o, d, s, v, r, f);
}
TweenHandle Tween::ShakePosition(GameObject* o, float d, float s, int v, float r, bool f) {
    return Shake(TweenProp::LocalPosition, o, d, {s, s, 0}, v, r, f);
}
TweenHandle Tween::ShakeAnchorPos(GameObject* o, float d, float s, int v, float r, bool f) {
    TweenHandle t = Shake(TweenProp::AnchoredPosition, o, d, {s, s, 0}, v, r, f);
    StateOf(t)->axes = 3;
    return t;
}
TweenHandle Tween::ShakeRotation(GameObject* o, float d, Vec3 s, int v, float r, bool f) {
    return Shake(TweenProp::LocalRotation, o, d, s, v, r, f);
}
TweenHandle Tween::ShakeRotation(GameObject* o, float d, float s, int v, float r, bool f) {
    // Only z has a strength, so each swing is s times the cosine of the random angle, often less
    // than the full s.
    return Shake(TweenProp::LocalRotation, o, d, {0, 0, s}, v, r, f);
}
TweenHandle Tween::ShakeScale(GameObject* o, float d, float s, int v, float r, bool f) {
    return Shake(TweenProp::LocalScale, o, d, {s, s, 0}, v, r, f);
}

TweenHandle Tween::Fade(Graphic* g, float a, float d) {
    return Scalar(TweenProp::GraphicAlpha, g, a, d);
}
TweenHandle Tween::Fade(CanvasGroup* g, float a, float d) {
    return Scalar(TweenProp::GroupAlpha, g, a, d);
}
TweenHandle Tween::ColorTo(Graphic* g, Color c, float d) {
    // Alpha is one of the four values, so a Fade running on the same graphic would compete with
    // this tween for it.
    float v[4] = {c.r, c.g, c.b, c.a};
    return Make(TweenProp::GraphicColor, g, d, v, 4);
}
TweenHandle Tween::Fill(Image* i, float to, float d) {
    return Scalar(TweenProp::Fill, i, to, d);
}

TweenHandle Tween::MaterialFloat(Graphic* g, const std::string& name, float to, float d) {
    // The material is a member of the graphic, so passing the graphic as owner covers its
    // lifetime. A null graphic gives a null material, handled in the overload below.
    return MaterialFloat(g, g ? &g->material : nullptr, name, to, d);
}

TweenHandle Tween::MaterialFloat(Component* owner, Material* m, const std::string& name, float to,
                                 float d) {
    // Without a material the tween falls back to None, the kind DelayedCall uses: it drives no
    // value, but the caller still gets a handle to chain on.
    TweenHandle h = Scalar(m ? TweenProp::MaterialFloat : TweenProp::None, owner, to, d);
    TweenState* t = StateOf(h);
    // A borrowed pointer; `owner` is the tween's target so that the tween stops when the
    // material's holder is destroyed.
    t->material = m;
    t->name = name;
    return h;
}

TweenHandle Tween::NormalizedPos(ScrollRect* s, Vec2 to, float d) {
    float v[2] = {to.x, to.y};
    return Make(TweenProp::ScrollPosition, s, d, v, 2);
}
TweenHandle Tween::VerticalNormalizedPos(ScrollRect* s, float to, float d) {
    return Scalar(TweenProp::ScrollVertical, s, to, d);
}
TweenHandle Tween::HorizontalNormalizedPos(ScrollRect* s, float to, float d) {
    return Scalar(TweenProp::ScrollHorizontal, s, to, d);
}

TweenHandle Tween::Type(Text* label, std::string text, float d) {
    if (label) {
        // The label changes at once, even if a delay is set on the handle later: the new text is
        // in place but hidden until the tween runs.
        label->SetText(std::move(text));
        label->SetVisibleCharacters(0);
    }
    // Counted after SetText so that it measures the new text. The count is fixed here, so changing
    // the label's text during the tween doesn't move the end value.
    float count = label ? static_cast<float>(label->characterCount()) : 0;
    return Scalar(TweenProp::TextVisible, label, count, d);
}

TweenHandle Tween::Float(float from, float to, float d, std::function<void(float)> onValue) {
    TweenHandle h = Scalar(TweenProp::Custom, nullptr, to, d);
    TweenState* t = StateOf(h);
    // The start value comes from a getter, as in To, so `from` is captured to give a constant
    // answer whenever the tween first runs.
    t->getter = [from] { return from; };
    t->setter = std::move(onValue);
    return h;
}

TweenHandle Tween::To(std::function<float()> get, std::function<void(float)> set, float to,
                      float d) {
    // There is no target object, so whatever the two functions capture must outlive the tween,
    // unless SetTarget ties it to an object that does.
    TweenHandle h = Scalar(TweenProp::Custom, nullptr, to, d);
    TweenState* t = StateOf(h);
    t->getter = std::move(get);
    t->setter = std::move(set);
    return h;
}

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> fn, bool realTime) {
    TweenState* t = nullptr;
    // The wait is the tween's duration, not a delay, and `fn` runs as its completion. Killing the
    // handle earlier without completing it cancels the call.
    TweenHandle h = detail::NewTween(TweenProp::None, nullptr, seconds, t);
    t->onComplete = std::move(fn);
    t->realTime = realTime;
    return h;
}

}  // namespace engine
