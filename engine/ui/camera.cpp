/*
 * Keeps a list of enabled cameras and converts between screen pixels and world space for an
 * orthographic view. OnEnable and OnDisable maintain the list, and main() picks from it. Both
 * point conversions go through UnitsPerPixel, which follows the current screen size, so results
 * are good for the screen as it is at the call.
 */
#include "engine/ui/camera.h"

#include <vector>

#include "engine/scene/fields.h"
#include "engine/scene/scene.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {

std::vector<Ref<Camera>>& Enabled() {
    static std::vector<Ref<Camera>> cams;
    return cams;
}

}  // namespace

void Camera::Describe(TypeBuilder<Camera>& b) {
    b.Field("orthographicSize", &Camera::orthographicSize)
        .Field("orthographicWidth", &Camera::orthographicWidth)
        .Field("isMain", &Camera::isMain)
        .Field("depth", &Camera::depth);
}

void Camera::OnEnable() {
    Enabled().emplace_back(this);
}

void Camera::OnDisable() {
    auto& v = Enabled();
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == this) {
            v.erase(it);
            return;
        }
}

// The first match in order of enabling wins; depth plays no part. Entries whose camera is gone are
// dropped on the way.
Camera* Camera::main() {
    auto& v = Enabled();
    Camera* best = nullptr;
    for (auto it = v.begin(); it != v.end();) {
        Camera* c = it->get();
        if (!c) {
            it = v.erase(it);
            continue;
        }
        if (c->isMain && c->isActiveAndEnabled() && !best) best = c;
        ++it;
    }
    return best;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / Screen::height();
}

float Camera::viewHalfHeight() const {
    // A width of 16 on a 1920x1080 screen gives 8 / 1.778 = 4.5.
    return orthographicWidth > 0 ? orthographicWidth * 0.5f / aspect() : orthographicSize;
}

float Camera::UnitsPerPixel() const {
    // One factor serves both axes; a half height of 5 on 1080 pixels gives 10 / 1080, about
    // 0.0093.
    return 2 * viewHalfHeight() / Screen::height();
}

Vec3 Camera::forward() const {
    return transform().rotation() * Vec3{0, 0, 1};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    float u = UnitsPerPixel();
    // Offsets count from the screen's centre, so pixel (960, 540) of 1920x1080 lies on the
    // camera's axis.
    Vec3 local{(screen.x - Screen::width() * 0.5f) * u, (screen.y - Screen::height() * 0.5f) * u,
               screen.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Transform& t = transform();
    Vec3 local = t.rotation().Inverse() * (world - t.position());
    float u = UnitsPerPixel();
    return {local.x / u + Screen::width() * 0.5f, local.y / u + Screen::height() * 0.5f, local.z};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    // Rays start on the camera's own plane (z 0) and run parallel, differing in origin alone.
    return {ScreenToWorldPoint({screen.x, screen.y, 0}), forward()};
}

}  // namespace engine
