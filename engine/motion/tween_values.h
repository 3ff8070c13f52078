/*
 * Computes a tween's value for a moment and stores it in the target. ValueAt turns normalised time
 * into four lanes from the state's start, change, ease and path, and WriteValue passes the lanes
 * that prop uses to the matching property. SetEnds must have run first, because ValueAt reads from
 * and change but not to. Neither function checks that the target still exists, so the caller looks
 * it up beforehand.
 */
#pragma once
// What each kind of tween writes, and how its value moves: inline, as the tween
// phase runs them for every tween every frame.
#include <cmath>

#include "engine/motion/tween_state.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace engine::detail {

// The cast is unchecked: prop alone decides the type, so a tween must be made with a target that
// fits its prop.
template <class T>
T* As(Object* target) {
    return static_cast<T*>(target);
}

// Replaces the written components of cur with those of v.
inline Vec3 Masked(Vec3 cur, const float v[4], uint8_t axes) {
    // Bit 0 is x, bit 1 is y and bit 2 is z: axes = 2 replaces y and keeps cur's x and z.
    if (axes & 1) cur.x = v[0];
    if (axes & 2) cur.y = v[1];
    if (axes & 4) cur.z = v[2];
    return cur;
}

// Writes the value to the target already looked up (null for a tween without one).
inline void WriteValue(TweenState& t, Object* target, const float v[4]) {
    switch (t.prop) {
        case TweenProp::None:
            return;
        case TweenProp::Position: {
            Transform& tr = As<GameObject>(target)->transform();
            // The full mask skips reading the position back. With any other mask the current value
            // is read at each write, so that changes made elsewhere to the other axes survive.
            tr.SetPosition(t.axes == 0xF ? Vec3{v[0], v[1], v[2]}
                                         : Masked(tr.position(), v, t.axes));
            return;
        }
        case TweenProp::LocalPosition: {
            Transform& tr = As<GameObject>(target)->transform();
            tr.SetLocalPosition(t.axes == 0xF ? Vec3{v[0], v[1], v[2]}
                                              : Masked(tr.localPosition(), v, t.axes));
            return;
        }
        case TweenProp::AnchoredPosition: {
            Transform& tr = As<GameObject>(target)->transform();
            Vec2 a = tr.anchoredPosition();
            // Masked by hand, as only x and y are set here; the depth that ReadValue also reports
            // is not written.
            tr.SetAnchoredPosition({t.axes & 1 ? v[0] : a.x, t.axes & 2 ? v[1] : a.y});
            return;
        }
        case TweenProp::LocalScale: {
            Transform& tr = As<GameObject>(target)->transform();
            tr.SetLocalScale(t.axes == 0xF ? Vec3{v[0], v[1], v[2]}
                                           : Masked(tr.localScale(), v, t.axes));
            return;
        }
        case TweenProp::SizeDelta:
            As<GameObject>(target)->transform().sizeDelta = {v[0], v[1]};
            return;
        case TweenProp::RectSize:
            As<GameObject>(target)->transform().SetRectSize({v[0], v[1]});
            return;
        case TweenProp::Rotation:
            // Each angle was interpolated on its own before the quaternion is built, which is what
            // lets a change above 180 degrees turn the long way or several times.
            As<GameObject>(target)->transform().SetRotation(Quat::Euler({v[0], v[1], v[2]}));
            return;
        case TweenProp::LocalRotation:
            As<GameObject>(target)->transform().SetLocalRotation(Quat::Euler({v[0], v[1], v[2]}));
            return;
        case TweenProp::GraphicColor:
            As<Graphic>(target)->color = {v[0], v[1], v[2], v[3]};
            return;
        case TweenProp::GraphicAlpha:
            As<Graphic>(target)->color.a = v[0];
            return;
        case TweenProp::GroupAlpha:
            As<CanvasGroup>(target)->alpha = v[0];
            return;
        case TweenProp::Fill:
            As<Image>(target)->fillAmount = v[0];
            return;
        case TweenProp::MaterialFloat:
            t.material->SetFloat(t.name, v[0]);
            return;
        case TweenProp::ScrollPosition:
            As<ScrollRect>(target)->SetNormalizedPosition({v[0], v[1]});
            return;
        case TweenProp::ScrollVertical:
            As<ScrollRect>(target)->SetVerticalNormalizedPosition(v[0]);
            return;
        case TweenProp::ScrollHorizontal:
            As<ScrollRect>(target)->SetHorizontalNormalizedPosition(v[0]);
            return;
        case TweenProp::TextVisible:
            // The small addition absorbs rounding just under a whole number: 4.99995 shows 5
            // characters, while 4.9 still shows 4.
            As<Text>(target)->SetVisibleCharacters(static_cast<int>(std::floor(v[0] + 1e-4f)));
            return;
        case TweenProp::Custom:
            if (t.setter) t.setter(v[0]);
            return;
    }
}

// The value at normalised time (eased inside, except along waypoints).
inline void ValueAt(const TweenState& t, float time, float out[4]) {
    if (t.path == TweenPath::Waypoints) {
        int n = static_cast<int>(t.waypoints.size());
        // Each waypoint gets an equal share of the time, and the ease runs anew within each share.
        // With 4 waypoints, time 0.625 scales to 2.5: k is 2, and the ease gets 0.5 between
        // waypoints 1 and 2.
        float scaled = time * n;
        int k = static_cast<int>(std::floor(scaled));
        // At time 1, k equals n and is pulled back to the last segment, whose local time is then
        // 1. The order of the two clamps matters: without waypoints the first gives -1 and the
        // second brings it back to 0.
        if (k >= n) k = n - 1;
        if (k < 0) k = 0;
        float e = EvaluateEase(t.ease, scaled - k, t.overshoot);
        Vec3 prev = k == 0 ? Vec3{} : t.waypoints[k - 1];
        // An empty list must not be indexed; the offset is then zero and the value stays at its
        // start.
        Vec3 off = n == 0 ? Vec3{} : prev + (t.waypoints[k] - prev) * e;
        out[0] = t.from[0] + off.x;
        out[1] = t.from[1] + off.y;
        out[2] = t.from[2] + off.z;
        out[3] = t.from[3];
        return;
    }
    float e = EvaluateEase(t.ease, time, t.overshoot);
    // All four lanes, unused ones too (their ends are zeros): one vector operation.
    for (int i = 0; i < 4; ++i) out[i] = t.from[i] + t.change[i] * e;
    if (t.path == TweenPath::Jump) {
        // The hops follow eased progress, not time. With 2 jumps, e = 0.25 gives u = 0.5, the top
        // of the first hop, where 4 * u * (1 - u) is 1 and the full height is added to y.
        float u = e * t.jumps;
        u -= std::floor(u);
        // An ease that overshoots past 1 would otherwise begin another hop: e = 1.05 with 2 jumps
        // leaves u near 0.1.
        if (e >= 1) u = 0;
        out[1] += t.jumpHeight * 4 * u * (1 - u);
    }
}

}  // namespace engine::detail
