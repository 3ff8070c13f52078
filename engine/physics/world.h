#pragma once
// Engine internals: every collider in creation order, and a cache of the live
// colliders' world shapes with the broad phase over them. The cache is rebuilt when
// a collider comes, goes or changes shape; when transforms change, only the shapes
// of the colliders whose placement changed are computed again.
#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/shapes.h"
#include "engine/physics/uniform_grid.h"
#include "engine/scene/game_object.h"

namespace engine::detail {

class PhysicsWorld {
  public:
    static PhysicsWorld& Get() {
        // Made on first use and never destroyed: colliders may outlive static
        // destruction order. Inline: every query asks for it.
        if (!instance_) [[unlikely]]
            instance_ = new PhysicsWorld;
        return *instance_;
    }

    void Add(Collider* c);
    void Remove(Collider* c);
    void Changed() { ++version_; }

    // Brings the cache up to date (always, when forced).
    void Sync(bool force = false) {
        if (force || builtVersion_ != version_ || builtTransforms_ != Transform::changeCount())
            Update(force);
    }

    // The cache: live colliders in creation order, their shapes and (slightly
    // loosened) world boxes.
    const std::vector<Collider*>& live() const { return live_; }
    const std::vector<GameObject*>& objects() const { return objects_; }
    const std::vector<WorldShape>& shapes() const { return shapes_; }
    const std::vector<Aabb>& boxes() const { return boxes_; }
    const UniformGrid& grid() const { return grid_; }

    // Per-query marks, so that an entry met in several cells is tested once.
    void NewQuery();
    bool FirstVisit(uint32_t index) {
        if (marks_[index] == query_) return false;
        marks_[index] = query_;
        return true;
    }

  private:
    PhysicsWorld();
    // In the engine's source, not inline: one value per process, which a code
    // module loaded later shares.
    static PhysicsWorld* instance_;
    struct Pose {
        uint32_t generation = 0;
        uint64_t stamp = 0;
        Mat4 toWorld;
        Quat rotation;
        Vec3 scale{1, 1, 1};
    };
    // World placement of a parent, computed once per rebuild however many children
    // it has.
    const Pose& PoseOf(GameObject* obj);
    void Compact();
    void Rebuild();
    // Recomputes the shapes whose placement changed since the last sync (listed in
    // moved_); false when none did.
    bool Refresh();
    // Re-files the moved entries in the grid; false when it needs building again.
    bool MoveInGrid();
    // What a collider's shape is made from: its parent's world placement and its
    // object's own (the centre is the collider's, whose change rebuilds the cache).
    struct Placement {
        Mat4 parent;
        Quat parentRotation;
        Vec3 parentScale;
        Vec3 localPosition;
        Quat localRotation;
        Vec3 localScale;
        bool operator==(const Placement& o) const;
    };
    Placement PlacementOf(size_t entry);
    // A shape made anew, or (not `turned`: the same rotations and scales as when it
    // was last placed) only moved.
    void Place(size_t entry, const Placement& p, bool turned);
    void Update(bool force);

    std::vector<Collider*> all_;  // creation order; null where destroyed
    size_t holes_ = 0;
    uint64_t nextOrder_ = 1;
    uint64_t version_ = 1;
    uint64_t builtVersion_ = 0;
    uint64_t builtTransforms_ = 0;
    uint64_t stamp_ = 0;
    std::vector<Pose> poses_;  // by object slot

    std::vector<Collider*> live_;
    std::vector<GameObject*> objects_;  // of live_
    std::vector<WorldShape> shapes_;
    std::vector<Aabb> boxes_;
    std::vector<Placement> placements_;  // of live_, as last placed
    std::vector<uint32_t> moved_;        // by the last refresh
    UniformGrid grid_;
    std::vector<uint32_t> marks_;
    uint32_t query_ = 0;

    friend class engine::Collider;
    uint64_t TakeOrder() { return nextOrder_++; }
};

}  // namespace engine::detail
