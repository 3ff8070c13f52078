#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float Get(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

// The box's point nearest to p (p itself when inside).
Vec3 ClosestPointOnBox(const WorldShape& s, Vec3 p) {
    Vec3 d = p - s.centre;
    Vec3 q = s.centre;
    for (int i = 0; i < 3; ++i) {
        float h = Get(s.half, i);
        q += s.axis[i] * std::clamp(Vec3::Dot(d, s.axis[i]), -h, h);
    }
    return q;
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    // Separating axes: the faces of both boxes and the crossings of their edges, in
    // a's frame (r[i][j]: a's axis i against b's axis j). The small slack keeps
    // near-parallel edges, whose crossings are almost zero, from splitting boxes.
    constexpr float kSlack = 1e-6f;
    float r[3][3], ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vec3::Dot(a.axis[i], b.axis[j]);
            ar[i][j] = std::fabs(r[i][j]) + kSlack;
        }
    const Vec3 d = b.centre - a.centre;
    const float t[3] = {Vec3::Dot(d, a.axis[0]), Vec3::Dot(d, a.axis[1]), Vec3::Dot(d, a.axis[2])};
    const float ea[3] = {a.half.x, a.half.y, a.half.z};
    const float eb[3] = {b.half.x, b.half.y, b.half.z};
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
            float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

Vec3 WorldShape::Extent() const {
    if (sphere) return {radius(), radius(), radius()};
    // |axis| * half summed over the axes, where a zero part adds nothing even to an
    // endless box: 0 * infinity would make its world box NaN, met by nothing.
    auto part = [](float a, float h) { return a == 0 ? 0.f : std::fabs(a) * h; };
    auto sum = [&](int c) {
        return part(Get(axis[0], c), half.x) + part(Get(axis[1], c), half.y) +
               part(Get(axis[2], c), half.z);
    };
    return {sum(0), sum(1), sum(2)};
}

WorldShape BoxShape(Vec3 centre, Quat rotation, Vec3 scale, Vec3 size) {
    WorldShape s;
    s.centre = centre;
    // The rotation's matrix columns.
    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    s.axis[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    s.axis[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    s.axis[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
    s.half = Abs(scale) * Abs(size) * 0.5f;
    s.aligned = x == 0 && y == 0 && z == 0;  // the axes above are then exactly unit
    s.zTurned = s.axis[0].z == 0 && s.axis[1].z == 0 && s.axis[2] == Vec3{0, 0, 1};
    return s;
}

WorldShape SphereShape(Vec3 centre, Vec3 scale, float radius) {
    WorldShape s;
    s.sphere = true;
    s.centre = centre;
    Vec3 a = Abs(scale);
    s.half.x = std::fabs(radius) * std::max({a.x, a.y, a.z});
    return s;
}

bool RayEnters(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, RayEntry& out) {
    if (s.sphere) {
        float t;
        if (!SphereEntry(s, origin, dir, maxDistance, t)) return false;
        out = {t, SphereEntryNormal(s, origin, dir, t)};
        return true;
    }
    return s.aligned ? shapes_detail::RayEntersBox<true>(s, origin, dir, maxDistance, out)
                     : shapes_detail::RayEntersBox<false>(s, origin, dir, maxDistance, out);
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    if (a.sphere && b.sphere) {
        float r = a.radius() + b.radius();
        return (a.centre - b.centre).SqrLength() <= r * r;
    }
    if (a.sphere) return SphereTouches(b, a.centre, a.radius());
    if (b.sphere) return SphereTouches(a, b.centre, b.radius());
    return BoxesOverlap(a, b);
}

bool SphereTouches(const WorldShape& s, Vec3 centre, float radius) {
    if (s.sphere) {
        float r = s.radius() + radius;
        return (s.centre - centre).SqrLength() <= r * r;
    }
    return (ClosestPointOnBox(s, centre) - centre).SqrLength() <= radius * radius;
}

}  // namespace engine::detail
