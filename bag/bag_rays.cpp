/*
 * Finds the object under a world point with a ray along z, starting one unit before it, and
 * converts pointer positions; without a main camera, screen coordinates pass through unchanged.
 */
#include "bag/bag_rays.h"

#include "engine/physics/physics.h"
#include "engine/ui/camera.h"

namespace game::bagrays {

engine::GameObject* HitUnder(engine::Vec3 point, int mask) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(point + engine::Vec3{0, 0, -1}, {0, 0, 1}, kRayLength, mask, hit))
        return nullptr;
    return hit.gameObject();
}

engine::Vec3 PointerWorld(engine::Vec2 screen) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {screen.x, screen.y, 0};
    return cam->ScreenToWorldPoint({screen.x, screen.y, 0});
}

}  // namespace game::bagrays
