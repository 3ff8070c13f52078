#pragma once
// Engine internals: every collider in creation order, and a cache of the live
// colliders' world shapes with the broad phase over them. The cache is rebuilt when
// a collider comes, goes or changes shape; when transforms change, only the shapes
// of the colliders whose own transform or parent moved are computed again.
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

    // The world if it was made already, for paths that must not make it.
    static PhysicsWorld* IfMade() { return instance_; }

    // Brings the cache up to date (always, when forced).
    void Sync(bool force = false) {
        if (force || !InSync()) [[unlikely]]
            Update(force);
    }
    bool InSync() const {
        // One branch for the three: every query asks, and the answer is nearly always yes.
        return !((builtVersion_ != version_) | (builtTransforms_ != Transform::changeCount()) |
                 (builtStates_ != detail::objectStateChanges));
    }

    // The cache: live colliders in creation order, their shapes and (slightly
    // loosened) world boxes.
    const std::vector<Collider*>& live() const { return live_; }
    const std::vector<GameObject*>& objects() const { return objects_; }
    // Per entry, its collider's creation order and live id: a new live id rebuilds
    // the cache, so these hold until the next rebuild.
    struct Identity {
        uint64_t order, liveId;
    };
    const std::vector<Identity>& identities() const { return identities_; }
    // Counts the rebuilds: while it stands, entry i is the same collider, as live.
    uint64_t builds() const { return builds_; }
    const std::vector<WorldShape>& shapes() const { return shapes_; }
    const std::vector<Aabb>& boxes() const { return grid_.boxes(); }
    // Per entry, the bit of its object's layer, or 0 while the object is inactive in
    // the hierarchy (a deactivation runs its hooks one by one before the collider
    // goes dark) or its layer is out of range: an entry is usable for a mask m when
    // layerBits()[i] & m.
    const uint32_t* layerBits() const { return layerBits_.data(); }
    const UniformGrid& grid() const { return grid_; }

    // Per-query marks, so that an entry met in several cells is tested once.
    void NewQuery() {
        if (++query_ == 0) [[unlikely]]
            ResetMarks();
    }
    bool FirstVisit(uint32_t index) {
        if (marks_[index] == query_) return false;
        marks_[index] = query_;
        return true;
    }
    // The same marks for loops that set them without branches: entry i is new to
    // this query while marks()[i] != query().
    uint32_t* marks() { return marks_.data(); }
    uint32_t query() const { return query_; }

  private:
    PhysicsWorld();
    // In the engine's source, not inline: one value per process, which a code
    // module loaded later shares.
    static PhysicsWorld* instance_;
    // A parent's world placement, computed once per sync however many children it
    // has; `serial` changes only when the placement does, `turnSerial` only when
    // the rotation or scale does.
    struct Pose {
        uint32_t generation = 0;
        uint64_t stamp = 0;
        uint64_t serial = 0;  // 0: the world's own (no parent)
        uint64_t turnSerial = 0;
        Mat4 toWorld;
        Quat rotation;
        Vec3 scale{1, 1, 1};
        // Neither turned nor scaled, as the battle's holders of monsters and
        // projectiles are: a point only shifts by the translation.
        bool shiftOnly = true;
        Vec3 Apply(Vec3 p) const {
            return shiftOnly ? p + Vec3{toWorld.m[12], toWorld.m[13], toWorld.m[14]}
                             : toWorld.MultiplyPoint(p);
        }
    };
    const Pose& PoseOf(GameObject* obj);
    void Compact();
    void Rebuild();
    // Places again the entries whose transform or parent moved since the last sync;
    // the others are not looked at beyond a version and a serial.
    void Refresh();
    // What an entry's shape was last made from.
    struct Placed {
        uint64_t version = 0;       // of the object's own transform
        uint64_t parentSerial = 0;  // of its parent's pose
        uint64_t turnVersion = 0;   // of the object's own rotation and scale
        uint64_t parentTurn = 0;    // the parent pose's turnSerial
        Vec3 localPosition;         // a rect's follows its anchors
        Vec3 offset;                // of the shape's centre, in the parent's space
        Vec3 extent;                // of the shape's world box
    };
    // Makes entry i's shape from its transform and its parent's pose and returns its
    // box; a shape with the same turns and scales as before is only moved.
    Aabb Place(size_t i, const Pose& up, bool fresh);
    // Turns and scales entry i's shape anew (placing it is left to Place).
    void Reshape(size_t i, const Transform& t, const Pose& up);
    void Update(bool force);

    std::vector<Collider*> all_;  // creation order; null where destroyed
    size_t holes_ = 0;
    uint64_t nextOrder_ = 1;
    uint64_t version_ = 1;
    uint64_t builtVersion_ = 0;
    uint64_t builtTransforms_ = 0;
    uint64_t builtStates_ = 0;  // detail::objectStateChanges when layerBits_ were made
    uint64_t stamp_ = 0;
    uint64_t poseSerial_ = 0;
    std::vector<Pose> poses_;  // by object slot

    std::vector<Collider*> live_;
    std::vector<GameObject*> objects_;  // of live_
    std::vector<Identity> identities_;  // of live_
    uint64_t builds_ = 0;
    std::vector<WorldShape> shapes_;
    std::vector<Placed> placed_;  // of live_
    std::vector<Aabb> scratch_;
    std::vector<uint32_t> layerBits_;  // of live_
    void MakeLayerBits();
    void ResetMarks();
    UniformGrid grid_;  // holds the boxes
    std::vector<uint32_t> marks_;
    uint32_t query_ = 0;

    friend class engine::Collider;
    uint64_t TakeOrder() { return nextOrder_++; }
};

}  // namespace engine::detail
