#include "engine/physics/world.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"

namespace engine::detail {

PhysicsWorld* PhysicsWorld::instance_ = nullptr;

namespace {

// Boxes used to rule pairs and rays out before the exact tests: a hair larger, so
// that rounding never rules out a shape that touches.
Aabb Loosened(Aabb b) {
    auto pad = [](float lo, float hi) { return 1e-5f * (std::fabs(lo) + std::fabs(hi)) + 1e-6f; };
    Vec3 p{pad(b.min.x, b.max.x), pad(b.min.y, b.max.y), pad(b.min.z, b.max.z)};
    return {b.min - p, b.max + p};
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
    // Contacts wait while game time stands still, as physics steps on game time.
    Engine::AddSystem(Phase::Physics, [] {
        if (Time::deltaTime() > 0) Physics::RunTriggerPass();
    });
}

void PhysicsWorld::Add(Collider* c) {
    c->registryIndex_ = all_.size();
    all_.push_back(c);
    ++version_;
}

void PhysicsWorld::Remove(Collider* c) {
    if (c->registryIndex_ < all_.size() && all_[c->registryIndex_] == c) {
        all_[c->registryIndex_] = nullptr;
        ++holes_;
    }
    ++version_;
}

void PhysicsWorld::Compact() {
    size_t w = 0;
    for (Collider* c : all_) {
        if (!c) continue;
        c->registryIndex_ = w;
        all_[w++] = c;
    }
    all_.resize(w);
    holes_ = 0;
}

const PhysicsWorld::Pose& PhysicsWorld::PoseOf(GameObject* obj) {
    const uint32_t slot = obj->slot();
    if (slot < poses_.size() && poses_[slot].stamp == stamp_ &&
        poses_[slot].generation == obj->generation())
        return poses_[slot];
    const Transform& t = obj->transform();
    Pose p;
    p.stamp = stamp_;
    p.generation = obj->generation();
    Mat4 local = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    if (GameObject* parent = obj->parent()) {
        const Pose& up = PoseOf(parent);
        p.toWorld = up.toWorld * local;
        p.rotation = up.rotation * t.localRotation();
        p.scale = up.scale * t.localScale();
    } else {
        p.toWorld = local;
        p.rotation = t.localRotation();
        p.scale = t.localScale();
    }
    if (slot >= poses_.size()) poses_.resize(slot + 1);
    poses_[slot] = p;
    return poses_[slot];
}

bool PhysicsWorld::Placement::operator==(const Placement& o) const {
    for (int k = 0; k < 16; ++k)
        if (parent.m[k] != o.parent.m[k]) return false;
    return parentRotation == o.parentRotation && parentScale == o.parentScale &&
           localPosition == o.localPosition && localRotation == o.localRotation &&
           localScale == o.localScale;
}

PhysicsWorld::Placement PhysicsWorld::PlacementOf(size_t i) {
    static const Pose kRoot;
    GameObject* obj = objects_[i];
    const Transform& t = obj->transform();
    const Pose& up = obj->parent() ? PoseOf(obj->parent()) : kRoot;
    return {up.toWorld,        up.rotation,       up.scale,
            t.localPosition(), t.localRotation(), t.localScale()};
}

void PhysicsWorld::Place(size_t i, const Placement& p, bool turned) {
    // The collider's own object needs no matrix: only its centre, turn and scale.
    const Collider* c = live_[i];
    Vec3 local = p.localPosition;
    if (!(c->center() == Vec3{})) local += p.localRotation * (p.localScale * c->center());
    const Vec3 centre = p.parent.MultiplyPoint(local);
    if (turned)
        shapes_[i] =
            c->ShapeAt(centre, p.parentRotation * p.localRotation, p.parentScale * p.localScale);
    else
        shapes_[i].centre = centre;  // the same turn and scale make the same shape elsewhere
    boxes_[i] = Loosened(shapes_[i].Bounds());
    placements_[i] = p;
}

void PhysicsWorld::Rebuild() {
    if (holes_ > all_.size() / 2) Compact();
    live_.clear();
    objects_.clear();
    for (Collider* c : all_) {
        if (!c || !c->live()) continue;
        live_.push_back(c);
        objects_.push_back(c->gameObject());
    }
    shapes_.resize(live_.size());
    boxes_.resize(live_.size());
    placements_.resize(live_.size());
    for (size_t i = 0; i < live_.size(); ++i) Place(i, PlacementOf(i), true);
    grid_.Build(boxes_);
    marks_.assign(live_.size(), query_);
}

bool PhysicsWorld::Refresh() {
    // Parents' placements are computed once each per sync; a collider whose inputs
    // are as they were keeps its shape.
    bool any = false;
    moved_.clear();
    for (size_t i = 0; i < objects_.size(); ++i) {
        Placement p = PlacementOf(i);
        const Placement& was = placements_[i];
        if (p == was) continue;
        // Projectiles and monsters only move: their shapes keep their axes and sizes.
        Place(i, p,
              !(p.parentRotation == was.parentRotation && p.parentScale == was.parentScale &&
                p.localRotation == was.localRotation && p.localScale == was.localScale));
        moved_.push_back(static_cast<uint32_t>(i));
        any = true;
    }
    return any;
}

bool PhysicsWorld::MoveInGrid() {
    // Past half the entries, filing everything again is as quick.
    if (moved_.size() > boxes_.size() / 2) return false;
    for (uint32_t i : moved_)
        if (!grid_.Move(i, boxes_[i])) return false;
    return true;
}

void PhysicsWorld::Update(bool force) {
    const uint64_t transforms = Transform::changeCount();
    const bool rebuild = force || builtVersion_ != version_;
    ++stamp_;
    if (rebuild)
        Rebuild();
    else if (Refresh() && !MoveInGrid())
        grid_.Build(boxes_, false);  // the cell size is chosen again when colliders come or go
    builtVersion_ = version_;
    builtTransforms_ = transforms;
}

void PhysicsWorld::NewQuery() {
    if (++query_ == 0) {
        std::fill(marks_.begin(), marks_.end(), 0);
        query_ = 1;
    }
}

}  // namespace engine::detail
