#pragma once
// Position, rotation and scale of a game object relative to its parent. UI nodes
// (isRect) also carry a rect: anchors, pivot and size delta on the parent's rect,
// with the anchored position as the stored position.
// World-space values are kept from one read to the next. A transform's are good
// while its own position, rotation and scale (set only through the setters), its
// rect fields (public, so compared with what they were), its parent and the
// parent's world values are as they were when computed; a read checks that up the
// chain of parents, which costs a few comparisons a level, and computes again from
// the first level that changed.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/math.h"

namespace engine {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    // Local space.
    Vec3 localPosition() const {
        // Only a rect's anchors add to the stored position.
        return isRect ? RectLocalPosition() : position_;
    }
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return rotation_; }
    void SetLocalRotation(Quat q) {
        rotation_ = q;
        Turned();
    }
    Vec3 localEulerAngles() const { return rotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }
    Vec3 localScale() const { return scale_; }
    void SetLocalScale(Vec3 s) {
        scale_ = s;
        Turned();
    }

    // World space.
    Mat4 localToWorld() const { return World().localToWorld; }
    Mat4 worldToLocal() const { return World().localToWorld.InverseAffine(); }
    Vec3 position() const { return World().position; }
    void SetPosition(Vec3 world);
    Quat rotation() const { return World().rotation; }
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    Vec3 lossyScale() const { return World().lossyScale; }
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
        Changed();
    }
    void SetAnchoredPosition3D(Vec3 p) {
        position_ = p;
        Changed();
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
    // Changes each time this transform's own position, rotation or scale is set, so
    // that such a cache can tell which transforms moved.
    uint64_t version() const { return version_; }
    // Changes only when the rotation or scale is set: a cache can tell a shape that
    // merely moved, which keeps its axes and size.
    uint64_t turnVersion() const { return turnVersion_; }

  private:
    // The rect fields that world values depend on, as they stood.
    struct RectFields {
        bool isRect;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta;
        // Bit for bit: a zero turned negative counts as a change.
        bool operator==(const RectFields& o) const {
            return isRect == o.isRect &&
                   std::memcmp(&anchorMin, &o.anchorMin, 4 * sizeof(Vec2)) == 0;
        }
    };
    static_assert(offsetof(RectFields, sizeDelta) ==
                  offsetof(RectFields, anchorMin) + 3 * sizeof(Vec2));
    RectFields rectFields() const { return {isRect, anchorMin, anchorMax, pivot, sizeDelta}; }
    // World values and what they were computed from; `serial` is unique to each
    // computation (0: none yet), so that a child can tell its parent's changed.
    struct WorldValues {
        uint64_t serial = 0;
        uint64_t version = 0;  // of this transform's own position, rotation and scale
        const Transform* parent = nullptr;
        uint64_t parentSerial = 0;
        RectFields rect{};
        Mat4 localToWorld;
        Vec3 position;
        Quat rotation;
        Vec3 lossyScale;
    };
    const WorldValues& World() const;
    const WorldValues& ComputeWorld(const Transform* parent, const WorldValues* up) const;
    void Changed() {
        ++version_;
        NoteChange();
    }
    void Turned() {
        ++turnVersion_;
        Changed();
    }
    Vec3 RectLocalPosition() const;

    // Offset of the anchor reference point from the parent's pivot, in the parent's space.
    Vec2 AnchorOffset() const;

    GameObject* owner_;
    Vec3 position_{};  // anchored position for rects, local position otherwise
    Quat rotation_{};
    Vec3 scale_{1, 1, 1};
    uint64_t version_ = 1;
    uint64_t turnVersion_ = 1;
    mutable WorldValues world_;
    // In the engine's source, not inline: one value per process, which a code
    // module loaded later shares.
    static uint64_t changeCount_;
    static uint64_t worldSerial_;
};

}  // namespace engine
