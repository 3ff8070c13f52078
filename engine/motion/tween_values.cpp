// What each kind of tween reads and writes, and how its value moves.
#include <cmath>

#include "engine/motion/tween_state.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace engine::detail {
namespace {

void Put3(Vec3 v, float out[4]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Replaces the written components of cur with those of v.
Vec3 Masked(Vec3 cur, const float v[4], uint8_t axes) {
    if (axes & 1) cur.x = v[0];
    if (axes & 2) cur.y = v[1];
    if (axes & 4) cur.z = v[2];
    return cur;
}

float WrapDegrees(float d) {
    d = std::fmod(d, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

template <class T>
T* As(Object* target) {
    return static_cast<T*>(target);
}

// The target, looked up once per read or write; null without one.
Object* TargetOf(const TweenState& t) {
    return t.hasTarget ? t.target.object() : nullptr;
}

}  // namespace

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
            out[0] = 0;
            return true;
        case TweenProp::Custom:
            out[0] = t.getter ? t.getter() : 0;
            return true;
    }
    return true;
}

bool WriteValue(TweenState& t, const float v[4]) {
    Object* target = TargetOf(t);
    if (t.hasTarget && !target) return false;
    switch (t.prop) {
        case TweenProp::None:
            return true;
        case TweenProp::Position: {
            Transform& tr = As<GameObject>(target)->transform();
            tr.SetPosition(t.axes == 0xF ? Vec3{v[0], v[1], v[2]}
                                         : Masked(tr.position(), v, t.axes));
            return true;
        }
        case TweenProp::LocalPosition: {
            Transform& tr = As<GameObject>(target)->transform();
            tr.SetLocalPosition(t.axes == 0xF ? Vec3{v[0], v[1], v[2]}
                                              : Masked(tr.localPosition(), v, t.axes));
            return true;
        }
        case TweenProp::AnchoredPosition: {
            Transform& tr = As<GameObject>(target)->transform();
            Vec2 a = tr.anchoredPosition();
            tr.SetAnchoredPosition({t.axes & 1 ? v[0] : a.x, t.axes & 2 ? v[1] : a.y});
            return true;
        }
        case TweenProp::LocalScale: {
            Transform& tr = As<GameObject>(target)->transform();
            tr.SetLocalScale(t.axes == 0xF ? Vec3{v[0], v[1], v[2]}
                                           : Masked(tr.localScale(), v, t.axes));
            return true;
        }
        case TweenProp::SizeDelta:
            As<GameObject>(target)->transform().sizeDelta = {v[0], v[1]};
            return true;
        case TweenProp::RectSize:
            As<GameObject>(target)->transform().SetRectSize({v[0], v[1]});
            return true;
        case TweenProp::Rotation:
            As<GameObject>(target)->transform().SetRotation(Quat::Euler({v[0], v[1], v[2]}));
            return true;
        case TweenProp::LocalRotation:
            As<GameObject>(target)->transform().SetLocalRotation(Quat::Euler({v[0], v[1], v[2]}));
            return true;
        case TweenProp::GraphicColor:
            As<Graphic>(target)->color = {v[0], v[1], v[2], v[3]};
            return true;
        case TweenProp::GraphicAlpha:
            As<Graphic>(target)->color.a = v[0];
            return true;
        case TweenProp::GroupAlpha:
            As<CanvasGroup>(target)->alpha = v[0];
            return true;
        case TweenProp::Fill:
            As<Image>(target)->fillAmount = v[0];
            return true;
        case TweenProp::MaterialFloat:
            t.material->SetFloat(t.name, v[0]);
            return true;
        case TweenProp::ScrollPosition:
            As<ScrollRect>(target)->SetNormalizedPosition({v[0], v[1]});
            return true;
        case TweenProp::ScrollVertical:
            As<ScrollRect>(target)->SetVerticalNormalizedPosition(v[0]);
            return true;
        case TweenProp::ScrollHorizontal:
            As<ScrollRect>(target)->SetHorizontalNormalizedPosition(v[0]);
            return true;
        case TweenProp::TextVisible:
            As<Text>(target)->SetVisibleCharacters(static_cast<int>(std::floor(v[0] + 1e-4f)));
            return true;
        case TweenProp::Custom:
            if (t.setter) t.setter(v[0]);
            return true;
    }
    return true;
}

void SetEnds(TweenState& t, const float cur[4]) {
    for (int i = 0; i < 4; ++i) {
        if (t.path == TweenPath::Waypoints) {
            t.from[i] = cur[i];
            continue;
        }
        t.from[i] = cur[i];
        if (t.relative) t.to[i] += cur[i];
        t.change[i] = t.to[i] - t.from[i];
    }
    bool rotation = t.prop == TweenProp::Rotation || t.prop == TweenProp::LocalRotation;
    if (rotation && t.rotateMode == RotateMode::Fast && !t.relative)
        for (int i = 0; i < 3; ++i) t.change[i] = WrapDegrees(t.change[i]);
    t.relative = false;  // applied
}

void ValueAt(const TweenState& t, float time, float out[4]) {
    if (t.path == TweenPath::Waypoints) {
        int n = static_cast<int>(t.waypoints.size());
        float scaled = time * n;
        int k = static_cast<int>(std::floor(scaled));
        if (k >= n) k = n - 1;
        if (k < 0) k = 0;
        float e = EvaluateEase(t.ease, scaled - k, t.overshoot);
        Vec3 prev = k == 0 ? Vec3{} : t.waypoints[k - 1];
        Vec3 off = n == 0 ? Vec3{} : prev + (t.waypoints[k] - prev) * e;
        out[0] = t.from[0] + off.x;
        out[1] = t.from[1] + off.y;
        out[2] = t.from[2] + off.z;
        out[3] = t.from[3];
        return;
    }
    float e = EvaluateEase(t.ease, time, t.overshoot);
    for (int i = 0; i < t.width; ++i) out[i] = t.from[i] + t.change[i] * e;
    if (t.path == TweenPath::Jump) {
        float u = e * t.jumps;
        u -= std::floor(u);
        if (e >= 1) u = 0;
        out[1] += t.jumpHeight * 4 * u * (1 - u);
    }
}

}  // namespace engine::detail
