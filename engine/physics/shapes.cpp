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

// Separating axes on boxes: the small slack keeps near-parallel edges, whose
// crossings are almost zero, from splitting boxes. kOne is the slackened length of
// a product of two parallel unit axes.
constexpr float kSlack = 1e-6f;
constexpr float kOne = 1.f + kSlack;

// x - x is 0 for a finite x, NaN for the rest.
bool Finite(float x) {
    return x - x == 0;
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

bool SphereTouchesBox(const WorldShape& s, Vec3 centre, float radius) {
    return (ClosestPointOnBox(s, centre) - centre).SqrLength() <= radius * radius;
}

// SphereTouchesBox for a box turned about z only, to the bit: its z axis' exact
// zeros and one are left out of the products and sums, which changes no other
// operation. Left out is exact only for finite values (0 times infinity is NaN),
// so the general test takes the rest.
bool SphereTouchesZTurnedBox(const WorldShape& s, Vec3 centre, float radius) {
    const Vec3 d = centre - s.centre;
    const Vec3 a0 = s.axis[0], a1 = s.axis[1];
    const float t0 = d.x * a0.x + d.y * a0.y, t1 = d.x * a1.x + d.y * a1.y;
    // A finite sum has finite parts, and finite projections finite coordinates.
    if (!Finite(t0 + t1 + d.z)) return SphereTouchesBox(s, centre, radius);
    const float c0 = std::clamp(t0, -s.half.x, s.half.x);
    const float c1 = std::clamp(t1, -s.half.y, s.half.y);
    const float c2 = std::clamp(d.z, -s.half.z, s.half.z);
    const float ex = (s.centre.x + a0.x * c0) + a1.x * c1 - centre.x;
    const float ey = (s.centre.y + a0.y * c0) + a1.y * c1 - centre.y;
    const float ez = s.centre.z + c2 - centre.z;
    return ex * ex + ey * ey + ez * ez <= radius * radius;
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    // Separating axes: the faces of both boxes and the crossings of their edges, in
    // a's frame (r[i][j]: a's axis i against b's axis j).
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

// BoxesOverlap for two boxes turned about z only, to the bit, as the battle's
// projectiles, monsters and walls are: r[i][2] and r[2][j] are exactly 0 and r[2][2]
// exactly 1, so the products and sums with them are left out, which changes no
// other operation; the crossing of the two z axes, exactly zero, never separates
// (half sizes are never below 0).
// The axes in the x-y plane, which part such boxes most often, go first: the
// answer is the same in any order. Left out is exact only for finite values (0
// times infinity is NaN), so the general test takes the rest.
bool ZTurnedBoxesOverlap(const WorldShape& a, const WorldShape& b) {
    const Vec3 a0 = a.axis[0], a1 = a.axis[1], b0 = b.axis[0], b1 = b.axis[1];
    const float r00 = a0.x * b0.x + a0.y * b0.y, r01 = a0.x * b1.x + a0.y * b1.y;
    const float r10 = a1.x * b0.x + a1.y * b0.y, r11 = a1.x * b1.x + a1.y * b1.y;
    const Vec3 d = b.centre - a.centre;
    const float t0 = d.x * a0.x + d.y * a0.y, t1 = d.x * a1.x + d.y * a1.y, t2 = d.z;
    // A finite sum has finite parts, and finite products and projections finite
    // axes and coordinates.
    if (!Finite(r00 + r01 + r10 + r11 + t0 + t1 + t2)) return BoxesOverlap(a, b);
    const float ar00 = std::fabs(r00) + kSlack, ar01 = std::fabs(r01) + kSlack;
    const float ar10 = std::fabs(r10) + kSlack, ar11 = std::fabs(r11) + kSlack;
    const float ea0 = a.half.x, ea1 = a.half.y, ea2 = a.half.z;
    const float eb0 = b.half.x, eb1 = b.half.y, eb2 = b.half.z;
    // In the plane: a's faces, b's faces, a's z axis across b's edges.
    if (std::fabs(t0) > ea0 + (eb0 * ar00 + eb1 * ar01 + eb2 * kSlack)) return false;
    if (std::fabs(t1) > ea1 + (eb0 * ar10 + eb1 * ar11 + eb2 * kSlack)) return false;
    if (std::fabs(t0 * r00 + t1 * r10) > ea0 * ar00 + ea1 * ar10 + ea2 * kSlack + eb0) return false;
    if (std::fabs(t0 * r01 + t1 * r11) > ea0 * ar01 + ea1 * ar11 + ea2 * kSlack + eb1) return false;
    if (std::fabs(t1 * r00 - t0 * r10) > (ea0 * ar10 + ea1 * ar00) + (eb1 * kOne + eb2 * kSlack))
        return false;
    if (std::fabs(t1 * r01 - t0 * r11) > (ea0 * ar11 + ea1 * ar01) + (eb2 * kSlack + eb0 * kOne))
        return false;
    // a's edges in the plane across b's z axis.
    if (std::fabs(t1) > (ea1 * kOne + ea2 * kSlack) + (eb0 * ar01 + eb1 * ar00)) return false;
    if (std::fabs(t0) > (ea2 * kSlack + ea0 * kOne) + (eb0 * ar11 + eb1 * ar10)) return false;
    // In depth: the z faces, and the edges in the plane across each other.
    if (std::fabs(t2) > ea2 + (eb0 * kSlack + eb1 * kSlack + eb2 * kOne)) return false;
    if (std::fabs(t2) > ea0 * kSlack + ea1 * kSlack + ea2 * kOne + eb2) return false;
    if (std::fabs(t2 * r10) > (ea1 * kSlack + ea2 * ar10) + (eb1 * kSlack + eb2 * ar01))
        return false;
    if (std::fabs(t2 * r11) > (ea1 * kSlack + ea2 * ar11) + (eb2 * ar00 + eb0 * kSlack))
        return false;
    if (std::fabs(t2 * r00) > (ea2 * ar00 + ea0 * kSlack) + (eb1 * kSlack + eb2 * ar11))
        return false;
    if (std::fabs(t2 * r01) > (ea2 * ar01 + ea0 * kSlack) + (eb2 * ar10 + eb0 * kSlack))
        return false;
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
    return a.zTurned & b.zTurned ? ZTurnedBoxesOverlap(a, b) : BoxesOverlap(a, b);
}

bool SphereTouches(const WorldShape& s, Vec3 centre, float radius) {
    if (s.sphere) {
        float r = s.radius() + radius;
        return (s.centre - centre).SqrLength() <= r * r;
    }
    return s.zTurned ? SphereTouchesZTurnedBox(s, centre, radius)
                     : SphereTouchesBox(s, centre, radius);
}

}  // namespace engine::detail
