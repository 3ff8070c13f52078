#pragma once
// Collider components. A collider takes part in queries and trigger passes while it
// is enabled and its object is active in the hierarchy. Its shape follows the
// object's world position, rotation and scale at every query and pass.
#include <cstdint>

#include "engine/base/math.h"
#include "engine/physics/shapes.h"
#include "engine/scene/component.h"
#include "engine/scene/type_info.h"

namespace engine {
namespace detail {
class PhysicsWorld;
}

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size
    Vec3 size() const { return extents * 2.f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

class Collider : public Component {
  public:
    Collider();
    Collider(const Collider& o);
    ~Collider() override;

    // A trigger reports contacts (OnTriggerEnter) with every collider it meets.
    bool isTrigger = false;

    // Centre of the shape in the object's space.
    Vec3 center() const { return center_; }
    void SetCenter(Vec3 c);

    // The world-space box around the shape, as it is now.
    Bounds bounds() const;

    // Takes part in queries and passes right now.
    bool live() const { return live_ && isActiveAndEnabled(); }
    // Position among all colliders ever made: the tie-break of every query.
    uint64_t creationOrder() const { return order_; }

    // Engine internals.
    void OnEnable() final;
    void OnDisable() final;
    // Changes each time the collider goes live, so that a contact broken by disabling
    // or deactivation is new when it comes back.
    uint64_t liveId() const { return liveId_; }
    // The shape around `centre` (world), turned and scaled like the object; `centre`
    // only places it (the cache moves a shape by its centre alone).
    virtual detail::WorldShape ShapeAt(Vec3 centre, Quat rotation, Vec3 scale) const = 0;

  protected:
    void GeometryChanged();
    Vec3 center_{};

  private:
    friend class detail::PhysicsWorld;
    uint64_t order_ = 0;
    uint64_t liveId_ = 0;
    size_t registryIndex_ = 0;
    bool live_ = false;
};

class BoxCollider final : public Collider {
  public:
    Vec3 size() const { return size_; }
    void SetSize(Vec3 s);

    detail::WorldShape ShapeAt(Vec3 centre, Quat rotation, Vec3 scale) const override;
    static void Describe(TypeBuilder<BoxCollider>& b);

  private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
  public:
    float radius() const { return radius_; }
    void SetRadius(float r);

    detail::WorldShape ShapeAt(Vec3 centre, Quat rotation, Vec3 scale) const override;
    static void Describe(TypeBuilder<SphereCollider>& b);

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
