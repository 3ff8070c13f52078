#include "engine/physics/world.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"

namespace engine::detail {

PhysicsWorld* PhysicsWorld::instance_ = nullptr;

namespace {

// The box around a shape (its centre and extent), used to rule pairs and rays out
// before the exact tests: a hair larger, so that rounding never rules out a shape
// that touches. The three axes in lanes, each with the operations it would have
// alone. SSE2 is part of x86-64's base instruction set.
Aabb LooseBox(Vec3 centre, Vec3 extent) {
    const __m128 c = _mm_setr_ps(centre.x, centre.y, centre.z, 0);
    const __m128 e = _mm_setr_ps(extent.x, extent.y, extent.z, 0);
    const __m128 lo = _mm_sub_ps(c, e), hi = _mm_add_ps(c, e);
    const __m128 sign = _mm_set1_ps(-0.f);
    const __m128 sum = _mm_add_ps(_mm_andnot_ps(sign, lo), _mm_andnot_ps(sign, hi));
    const __m128 pad = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(1e-5f), sum), _mm_set1_ps(1e-6f));
    alignas(16) float out[8];
    _mm_store_ps(out, _mm_sub_ps(lo, pad));
    _mm_store_ps(out + 4, _mm_add_ps(hi, pad));
    return {{out[0], out[1], out[2]}, {out[4], out[5], out[6]}};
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
    Pose& was = poses_[slot];
    const bool turned = was.serial == 0 || was.generation != p.generation ||
                        !(p.rotation == was.rotation && p.scale == was.scale);
    bool same = !turned;
    for (int k = 0; same && k < 16; ++k) same = p.toWorld.m[k] == was.toWorld.m[k];
    p.serial = same ? was.serial : ++poseSerial_;
    p.turnSerial = turned ? ++poseSerial_ : was.turnSerial;
    static const Mat4 kIdentity;
    p.shiftOnly = true;  // when the matrix's turning part is exactly the identity's
    for (int k = 0; k < 12; ++k) p.shiftOnly &= p.toWorld.m[k] == kIdentity.m[k];
    was = p;
    return was;
}

void PhysicsWorld::Reshape(size_t i, const Transform& t, const Pose& up) {
    const Collider* c = live_[i];
    Placed& was = placed_[i];
    const Quat localRotation = t.localRotation();
    const Vec3 localScale = t.localScale();
    was.offset = c->center() == Vec3{} ? Vec3{} : localRotation * (localScale * c->center());
    shapes_[i] = c->ShapeAt(up.Apply(t.localPosition() + was.offset), up.rotation * localRotation,
                            up.scale * localScale);
    was.extent = shapes_[i].Extent();
    was.turnVersion = t.turnVersion();
    was.parentTurn = up.turnSerial;
}

inline Aabb PhysicsWorld::Place(size_t i, const Pose& up, bool fresh) {
    // The collider's own object needs no matrix: only its centre, turn and scale.
    const Transform& t = objects_[i]->transform();
    Placed& was = placed_[i];
    // Projectiles and monsters only move: their shapes keep their axes and sizes,
    // and the same turn and scale make the same shape elsewhere.
    if (fresh || t.turnVersion() != was.turnVersion || up.turnSerial != was.parentTurn) [[unlikely]]
        Reshape(i, t, up);
    const Vec3 localPosition = t.localPosition();
    shapes_[i].centre = up.Apply(localPosition + was.offset);
    was.version = t.version();
    was.parentSerial = up.serial;
    was.localPosition = localPosition;
    return LooseBox(shapes_[i].centre, was.extent);
}

void PhysicsWorld::Rebuild() {
    if (holes_ > all_.size() / 2) Compact();
    live_.clear();
    objects_.clear();
    identities_.clear();
    ++builds_;
    for (Collider* c : all_) {
        if (!c || !c->live()) continue;
        live_.push_back(c);
        objects_.push_back(c->gameObject());
        identities_.push_back({c->creationOrder(), c->liveId()});
    }
    shapes_.resize(live_.size());
    placed_.resize(live_.size());
    scratch_.resize(live_.size());
    static const Pose kRoot;
    for (size_t i = 0; i < live_.size(); ++i) {
        GameObject* parent = objects_[i]->parent();
        scratch_[i] = Place(i, parent ? PoseOf(parent) : kRoot, true);
    }
    grid_.Build(scratch_);
    marks_.assign(live_.size(), query_);
}

void PhysicsWorld::Refresh() {
    static const Pose kRoot;
    bool refile = false;
    // Colliders made together share a parent: its pose is looked up once per run.
    const GameObject* lastParent = nullptr;
    const Pose* lastPose = &kRoot;
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* obj = objects_[i];
        const Transform& t = obj->transform();
        GameObject* parent = obj->parent();
        if (parent != lastParent) {
            lastPose = parent ? &PoseOf(parent) : &kRoot;
            lastParent = parent;
        }
        const Pose& up = *lastPose;
        const Placed& was = placed_[i];
        if (t.version() == was.version && up.serial == was.parentSerial) {
            // A rect's local position also follows its anchors on the parent's rect.
            if (!t.isRect || t.localPosition() == was.localPosition) continue;
        }
        refile |= !grid_.Move(static_cast<uint32_t>(i), Place(i, up, false));
    }
    if (refile) grid_.Refile();
}

void PhysicsWorld::MakeLayerBits() {
    layerBits_.resize(objects_.size());
    for (size_t i = 0; i < objects_.size(); ++i) {
        const GameObject* o = objects_[i];
        const int layer = o->layer;
        layerBits_[i] = o->activeInHierarchy() && layer >= 0 && layer < 32 ? 1u << layer : 0u;
    }
}

void PhysicsWorld::Update(bool force) {
    const uint64_t transforms = Transform::changeCount();
    const uint64_t states = detail::objectStateChanges;
    const bool rebuild = force || builtVersion_ != version_;
    if (rebuild || builtTransforms_ != transforms) {
        ++stamp_;
        if (rebuild)
            Rebuild();
        else
            Refresh();
    }
    if (rebuild || builtStates_ != states) MakeLayerBits();
    builtVersion_ = version_;
    builtTransforms_ = transforms;
    builtStates_ = states;
}

void PhysicsWorld::ResetMarks() {
    std::fill(marks_.begin(), marks_.end(), 0);
    query_ = 1;
}

}  // namespace engine::detail
