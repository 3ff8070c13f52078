#pragma once
// An orthographic camera: what the world-space parts of a scene are seen through,
// and how screen points become world points and rays.
#include "engine/base/math.h"
#include "engine/scene/game_object.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera : public Component {
  public:
    // Half the view's height in world units.
    float orthographicSize = 5;
    // Above 0: the view keeps this width in world units whatever the screen's aspect,
    // and its height follows the aspect (orthographicSize is then ignored).
    float orthographicWidth = 0;
    // The main camera (the first enabled one marked main, in scene order).
    bool isMain = true;
    float depth = 0;

    static void Describe(TypeBuilder<Camera>& b);
    static Camera* main();

    float aspect() const;
    // Half the view's height in world units as the screen is now.
    float viewHalfHeight() const;
    // Screen pixels (z: distance along the view) to world, and back.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Ray ScreenPointToRay(Vec2 screen) const;
    Vec3 forward() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    float UnitsPerPixel() const;
};

}  // namespace engine
