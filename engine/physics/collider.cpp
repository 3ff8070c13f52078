/*
 * Ties colliders to the shared PhysicsWorld and builds their shapes on demand. Construction
 * registers a collider and destruction removes it, enabled or not; OnEnable and OnDisable only
 * switch live_ and report the change. Size, radius and centre setters report through
 * GeometryChanged, and bounds gets its box from the subclass's ShapeAt.
 */
#include "engine/physics/collider.h"

#include "engine/physics/world.h"
#include "engine/scene/fields.h"
#include "engine/scene/game_object.h"

namespace engine {

Collider::Collider() {
    auto& world = detail::PhysicsWorld::Get();
    order_ = world.TakeOrder();
    world.Add(this);
}

// A copy takes its own place in the order and starts not live, with no live id, until its own
// OnEnable.
Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), center_(o.center_) {
    auto& world = detail::PhysicsWorld::Get();
    order_ = world.TakeOrder();
    world.Add(this);
}

Collider::~Collider() {
    detail::PhysicsWorld::Get().Remove(this);
}

void Collider::SetCenter(Vec3 c) {
    center_ = c;
    GeometryChanged();
}

void Collider::GeometryChanged() {
    // No report is needed while off, since OnEnable makes one itself.
    if (live_) detail::PhysicsWorld::Get().Changed();
}

void Collider::OnEnable() {
    // One counter serves all colliders and first yields 1, so 0 means never enabled.
    static uint64_t nextLiveId = 0;
    liveId_ = ++nextLiveId;
    live_ = true;
    detail::PhysicsWorld::Get().Changed();
}

void Collider::OnDisable() {
    live_ = false;
    detail::PhysicsWorld::Get().Changed();
}

Bounds Collider::bounds() const {
    detail::Aabb box;
    if (!gameObject()) {
        // Without an object, the centre is taken as a world position, unrotated and at unit scale.
        box = ShapeAt(center_, Quat{}, {1, 1, 1}).Bounds();
    } else {
        const Transform& t = transform();
        box = ShapeAt(t.TransformPoint(center_), t.rotation(), t.lossyScale()).Bounds();
    }
    return {(box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f};
}

void BoxCollider::SetSize(Vec3 s) {
    size_ = s;
    GeometryChanged();
}

detail::WorldShape BoxCollider::ShapeAt(Vec3 centre, Quat rotation, Vec3 scale) const {
    return detail::BoxShape(centre, rotation, scale, size_);
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& b) {
    // The explicit type lets a pointer to the inherited member convert to a BoxCollider one.
    b.Field<Vec3>("center", &BoxCollider::center_)
        .Field("size", &BoxCollider::size_)
        .Field<bool>("isTrigger", &BoxCollider::isTrigger);
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    GeometryChanged();
}

detail::WorldShape SphereCollider::ShapeAt(Vec3 centre, Quat, Vec3 scale) const {
    return detail::SphereShape(centre, scale, radius_);
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& b) {
    b.Field<Vec3>("center", &SphereCollider::center_)
        .Field("radius", &SphereCollider::radius_)
        .Field<bool>("isTrigger", &SphereCollider::isTrigger);
}

}  // namespace engine
