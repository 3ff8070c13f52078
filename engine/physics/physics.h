#pragma once
// Physics queries and the trigger pass. Layers are 0 to 31 (GameObject::layer); a
// mask is a bit set of layers, -1 for all. Queries see triggers too, and every
// result is ordered with creation order as the tie-break.
#include <limits>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/collider.h"

namespace engine {

class GameObject;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;  // of the surface hit, unit length
    float distance = 0;
    GameObject* gameObject() const;
    Transform* transform() const;
};

class Physics {
  public:
    static constexpr int kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider on the ray within maxDistance. Colliders that contain the
    // ray's origin are not reported; the direction need not be unit length.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int mask, RaycastHit& hit);
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int mask = kAllLayers);
    // Every such collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction,
                                              float maxDistance = kInfinity, int mask = kAllLayers);
    // Colliders touching or inside the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, int mask = kAllLayers);

    // Trigger contacts between the two layers are not reported (the table is
    // symmetric; queries ignore it). A scene file may set it:
    //   {"physics": {"ignore": [[8, 9], [9, 9]]}}   every other pair meets.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static void ResetLayerCollisions();  // every pair meets

    // Colliders follow transform changes on their own; after writing a rect's anchors,
    // pivot or size delta directly, call this before querying in the same frame.
    static void SyncTransforms();

    // The frame's trigger pass (run by the frame loop's physics phase): each pair of
    // colliders that starts to overlap, one of them a trigger, calls OnTriggerEnter on
    // every component of both objects, in creation order of the pairs.
    static void RunTriggerPass();
};

// Makes BoxCollider and SphereCollider creatable from scene files and reads the
// scene files' "physics" section. The front end calls this once at start-up.
void RegisterPhysicsComponents();

}  // namespace engine
