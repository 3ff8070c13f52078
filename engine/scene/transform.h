#pragma once
// Position, rotation and scale of a game object relative to its parent. UI nodes
// (isRect) also carry a rect: anchors, pivot and size delta on the parent's rect,
// with the anchored position as the stored position.
#include "engine/base/math.h"

namespace engine {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    // Local space.
    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return rotation_; }
    void SetLocalRotation(Quat q) {
        rotation_ = q;
        NoteChange();
    }
    Vec3 localEulerAngles() const { return rotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }
    Vec3 localScale() const { return scale_; }
    void SetLocalScale(Vec3 s) {
        scale_ = s;
        NoteChange();
    }

    // World space.
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().InverseAffine(); }
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    Vec3 lossyScale() const;
    Vec3 TransformPoint(Vec3 p) const { return localToWorld().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return worldToLocal().MultiplyPoint(p); }
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    void Translate(Vec3 d) { SetLocalPosition(localPosition() + d); }

    // Rect (UI).
    bool isRect = false;
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition() const { return {position_.x, position_.y}; }
    void SetAnchoredPosition(Vec2 p) {
        position_.x = p.x;
        position_.y = p.y;
        NoteChange();
    }
    void SetAnchoredPosition3D(Vec3 p) {
        position_ = p;
        NoteChange();
    }
    float anchoredZ() const { return position_.z; }
    // The rect's size: the anchors' span on the parent's rect plus the size delta.
    Vec2 rectSize() const;
    // Sets the size delta so that the rect gets this size.
    void SetRectSize(Vec2 size);

    void CopyFrom(const Transform& o);

    // Counts the changes made through the setters above (and re-parenting), so that
    // caches of world-space data (the physics shapes) know when to refresh. Direct
    // writes to the public rect fields are not counted.
    static uint64_t changeCount() { return changeCount_; }
    static void NoteChange() { ++changeCount_; }

  private:
    // Offset of the anchor reference point from the parent's pivot, in the parent's space.
    Vec2 AnchorOffset() const;

    GameObject* owner_;
    Vec3 position_{};  // anchored position for rects, local position otherwise
    Quat rotation_{};
    Vec3 scale_{1, 1, 1};
    static inline uint64_t changeCount_ = 0;
};

}  // namespace engine
