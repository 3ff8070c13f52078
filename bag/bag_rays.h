#pragma once
// How the bag finds what lies where: every occupancy test is a ray from one unit in
// front of a point straight into the board, against one layer. The board, the bag
// cells and the equipment cells each carry box colliders on their own layer, and
// neighbouring cells lie one pitch apart in world units.
#include "engine/base/math.h"
#include "engine/scene/game_object.h"

namespace game::bagrays {

inline constexpr int kSlotMask = 64;        // board slots (layer 6)
inline constexpr int kEquipCellMask = 128;  // equipment cells (layer 7)
inline constexpr int kBagCellMask = 256;    // bag cells (layer 8)
inline constexpr float kPitch = 0.685f;     // one cell, in world units
inline constexpr float kRayLength = 100;

// The object of the first collider on the ray through point, or null.
engine::GameObject* HitUnder(engine::Vec3 point, int mask);

template <class T>
T* Under(engine::Vec3 point, int mask) {
    engine::GameObject* hit = HitUnder(point, mask);
    return hit ? hit->GetComponent<T>() : nullptr;
}

// The pointer's screen position as a world point, through the main camera.
engine::Vec3 PointerWorld(engine::Vec2 screen);

}  // namespace game::bagrays
