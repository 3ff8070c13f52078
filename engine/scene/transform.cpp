/*
 * Turns a transform's stored anchored position, rotation, scale and rect fields into local and
 * world values. Setters convert the other way and bump the counters. World() walks up the parents
 * first, then compares the stored inputs with the current ones and calls ComputeWorld on a
 * mismatch. Rect results also depend on the parent's rect, so a parent's resize reaches its
 * children through the parent's new serial.
 */
#include "engine/scene/transform.h"

#include "engine/scene/game_object.h"

namespace engine {

uint64_t Transform::changeCount_ = 0;
uint64_t Transform::worldSerial_ = 0;

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Vec2 Transform::AnchorOffset() const {
    Transform* p = parent();
    if (!isRect || !p || !p->isRect) return {};
    Vec2 psize = p->rectSize();
    // The reference point lies between the anchors at the fraction given by this rect's own pivot.
    // With both anchors at 0 and a parent 200 wide with pivot 0.5, the offset is (0 - 0.5) * 200 =
    // -100.
    Vec2 ref = anchorMin + (anchorMax - anchorMin) * pivot;
    return (ref - p->pivot) * psize;
}

Vec3 Transform::RectLocalPosition() const {
    Vec2 off = AnchorOffset();
    return {position_.x + off.x, position_.y + off.y, position_.z};
}

void Transform::SetLocalPosition(Vec3 p) {
    Vec2 off = AnchorOffset();
    position_ = {p.x - off.x, p.y - off.y, p.z};
    Changed();
}

Vec2 Transform::rectSize() const {
    Transform* p = parent();
    if (anchorMin == anchorMax || !p || !p->isRect) return sizeDelta;
    return (anchorMax - anchorMin) * p->rectSize() + sizeDelta;
}

void Transform::SetRectSize(Vec2 size) {
    Transform* p = parent();
    if (anchorMin == anchorMax || !p || !p->isRect) {
        sizeDelta = size;
    } else {
        // Inverse of rectSize(): anchors 0 to 1 on a parent 200 wide and a wanted width of 150
        // store -50.
        sizeDelta = size - (anchorMax - anchorMin) * p->rectSize();
    }
    // version_ stays as it is; World() notices the new sizeDelta by comparing the rect fields.
    NoteChange();
}

const Transform::WorldValues& Transform::World() const {
    const Transform* p = parent();
    // The parent's first: its check covers everything above it.
    const WorldValues* up = p ? &p->World() : nullptr;
    const WorldValues& w = world_;
    if (w.serial != 0 && w.version == version_ && w.parent == p &&
        (!up || w.parentSerial == up->serial) && w.rect == rectFields())
        return w;
    return ComputeWorld(p, up);
}

const Transform::WorldValues& Transform::ComputeWorld(const Transform* p,
                                                      const WorldValues* up) const {
    WorldValues& w = world_;
    const Vec3 local = localPosition();
    const Mat4 trs = Mat4::TRS(local, rotation_, scale_);
    if (up) {
        w.localToWorld = up->localToWorld * trs;
        w.position = up->localToWorld.MultiplyPoint(local);
        w.rotation = up->rotation * rotation_;
        // Scales are multiplied without regard to rotation, unlike in the matrix.
        w.lossyScale = up->lossyScale * scale_;
        w.parentSerial = up->serial;
    } else {
        w.localToWorld = trs;
        w.position = local;
        w.rotation = rotation_;
        w.lossyScale = scale_;
        w.parentSerial = 0;
    }
    // Incremented before use, so 0 keeps meaning "not computed yet".
    w.serial = ++worldSerial_;
    w.version = version_;
    w.parent = p;
    w.rect = rectFields();
    return w;
}

void Transform::SetPosition(Vec3 world) {
    Transform* p = parent();
    // SetLocalPosition takes the anchor offset off again, so a rect also lands on the world point.
    SetLocalPosition(p ? p->worldToLocal().MultiplyPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
    Transform* p = parent();
    rotation_ = p ? p->rotation().Inverse() * world : world;
    Turned();
}

void Transform::CopyFrom(const Transform& o) {
    isRect = o.isRect;
    anchorMin = o.anchorMin;
    anchorMax = o.anchorMax;
    pivot = o.pivot;
    sizeDelta = o.sizeDelta;
    position_ = o.position_;
    rotation_ = o.rotation_;
    scale_ = o.scale_;
    Turned();
}

}  // namespace engine
