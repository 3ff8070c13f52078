#include "engine/scene/transform.h"

#include "engine/scene/game_object.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Vec2 Transform::AnchorOffset() const {
    Transform* p = parent();
    if (!isRect || !p || !p->isRect) return {};
    Vec2 psize = p->rectSize();
    Vec2 ref = anchorMin + (anchorMax - anchorMin) * pivot;
    return (ref - p->pivot) * psize;
}

Vec3 Transform::localPosition() const {
    Vec2 off = AnchorOffset();
    return {position_.x + off.x, position_.y + off.y, position_.z};
}

void Transform::SetLocalPosition(Vec3 p) {
    Vec2 off = AnchorOffset();
    position_ = {p.x - off.x, p.y - off.y, p.z};
    NoteChange();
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
        sizeDelta = size - (anchorMax - anchorMin) * p->rectSize();
    }
    NoteChange();
}

Mat4 Transform::localToWorld() const {
    Mat4 local = Mat4::TRS(localPosition(), rotation_, scale_);
    Transform* p = parent();
    return p ? p->localToWorld() * local : local;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->localToWorld().MultiplyPoint(localPosition()) : localPosition();
}

void Transform::SetPosition(Vec3 world) {
    Transform* p = parent();
    SetLocalPosition(p ? p->worldToLocal().MultiplyPoint(world) : world);
}

Quat Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * rotation_ : rotation_;
}

void Transform::SetRotation(Quat world) {
    Transform* p = parent();
    rotation_ = p ? p->rotation().Inverse() * world : world;
    NoteChange();
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? p->lossyScale() * scale_ : scale_;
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
    NoteChange();
}

}  // namespace engine
