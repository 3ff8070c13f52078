#include "engine/physics/shapes.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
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

}  // namespace

// BoxesOverlap for pairs of boxes turned about z only, to the bit, four pairs at a
// time, one per lane, as the battle's projectiles, monsters and walls are: r[i][2]
// and r[2][j] are exactly 0 and r[2][2] exactly 1, so the products and sums with
// them are left out, which changes no other operation; the crossing of the two z
// axes, exactly zero, never separates (half sizes are never below 0). Every lane
// does what one pair alone would, in the same order. Left out is exact only for
// finite values (0 times infinity is NaN), so the general test takes the lanes
// that have others. Bit k of the result: pair k overlaps. SSE2 is part of x86-64's
// base instruction set.
unsigned TurnedBoxesOverlap4(const WorldShape* const a[4], const WorldShape* const b[4]) {
    auto lanes = [](const WorldShape* const s[4], auto&& field) {
        return _mm_setr_ps(field(*s[0]), field(*s[1]), field(*s[2]), field(*s[3]));
    };
    auto mul = [](__m128 x, __m128 y) { return _mm_mul_ps(x, y); };
    auto add = [](__m128 x, __m128 y) { return _mm_add_ps(x, y); };
    auto sub = [](__m128 x, __m128 y) { return _mm_sub_ps(x, y); };
    const __m128 sign = _mm_set1_ps(-0.f);
    auto abs = [&](__m128 x) { return _mm_andnot_ps(sign, x); };
    const __m128 a0x = lanes(a, [](const WorldShape& s) { return s.axis[0].x; });
    const __m128 a0y = lanes(a, [](const WorldShape& s) { return s.axis[0].y; });
    const __m128 a1x = lanes(a, [](const WorldShape& s) { return s.axis[1].x; });
    const __m128 a1y = lanes(a, [](const WorldShape& s) { return s.axis[1].y; });
    const __m128 b0x = lanes(b, [](const WorldShape& s) { return s.axis[0].x; });
    const __m128 b0y = lanes(b, [](const WorldShape& s) { return s.axis[0].y; });
    const __m128 b1x = lanes(b, [](const WorldShape& s) { return s.axis[1].x; });
    const __m128 b1y = lanes(b, [](const WorldShape& s) { return s.axis[1].y; });
    const __m128 r00 = add(mul(a0x, b0x), mul(a0y, b0y)), r01 = add(mul(a0x, b1x), mul(a0y, b1y));
    const __m128 r10 = add(mul(a1x, b0x), mul(a1y, b0y)), r11 = add(mul(a1x, b1x), mul(a1y, b1y));
    const __m128 dx = sub(lanes(b, [](const WorldShape& s) { return s.centre.x; }),
                          lanes(a, [](const WorldShape& s) { return s.centre.x; }));
    const __m128 dy = sub(lanes(b, [](const WorldShape& s) { return s.centre.y; }),
                          lanes(a, [](const WorldShape& s) { return s.centre.y; }));
    const __m128 t2 = sub(lanes(b, [](const WorldShape& s) { return s.centre.z; }),
                          lanes(a, [](const WorldShape& s) { return s.centre.z; }));
    const __m128 t0 = add(mul(dx, a0x), mul(dy, a0y)), t1 = add(mul(dx, a1x), mul(dy, a1y));
    // A finite sum has finite parts, and finite products and projections finite
    // axes and coordinates.
    const __m128 sum = add(add(add(add(add(add(r00, r01), r10), r11), t0), t1), t2);
    const unsigned finite =
        static_cast<unsigned>(_mm_movemask_ps(_mm_cmpeq_ps(sub(sum, sum), _mm_setzero_ps())));
    const __m128 slack = _mm_set1_ps(kSlack), one = _mm_set1_ps(kOne);
    const __m128 ar00 = add(abs(r00), slack), ar01 = add(abs(r01), slack);
    const __m128 ar10 = add(abs(r10), slack), ar11 = add(abs(r11), slack);
    const __m128 ea0 = lanes(a, [](const WorldShape& s) { return s.half.x; });
    const __m128 ea1 = lanes(a, [](const WorldShape& s) { return s.half.y; });
    const __m128 ea2 = lanes(a, [](const WorldShape& s) { return s.half.z; });
    const __m128 eb0 = lanes(b, [](const WorldShape& s) { return s.half.x; });
    const __m128 eb1 = lanes(b, [](const WorldShape& s) { return s.half.y; });
    const __m128 eb2 = lanes(b, [](const WorldShape& s) { return s.half.z; });
    __m128 apart = _mm_setzero_ps();
    auto axis = [&](__m128 projection, __m128 reach) {
        apart = _mm_or_ps(apart, _mm_cmpgt_ps(abs(projection), reach));
    };
    // In the plane: a's faces, b's faces, a's z axis across b's edges.
    axis(t0, add(ea0, add(add(mul(eb0, ar00), mul(eb1, ar01)), mul(eb2, slack))));
    axis(t1, add(ea1, add(add(mul(eb0, ar10), mul(eb1, ar11)), mul(eb2, slack))));
    axis(add(mul(t0, r00), mul(t1, r10)),
         add(add(add(mul(ea0, ar00), mul(ea1, ar10)), mul(ea2, slack)), eb0));
    axis(add(mul(t0, r01), mul(t1, r11)),
         add(add(add(mul(ea0, ar01), mul(ea1, ar11)), mul(ea2, slack)), eb1));
    axis(sub(mul(t1, r00), mul(t0, r10)),
         add(add(mul(ea0, ar10), mul(ea1, ar00)), add(mul(eb1, one), mul(eb2, slack))));
    axis(sub(mul(t1, r01), mul(t0, r11)),
         add(add(mul(ea0, ar11), mul(ea1, ar01)), add(mul(eb2, slack), mul(eb0, one))));
    // a's edges in the plane across b's z axis.
    axis(t1, add(add(mul(ea1, one), mul(ea2, slack)), add(mul(eb0, ar01), mul(eb1, ar00))));
    axis(t0, add(add(mul(ea2, slack), mul(ea0, one)), add(mul(eb0, ar11), mul(eb1, ar10))));
    // In depth: the z faces, and the edges in the plane across each other.
    axis(t2, add(ea2, add(add(mul(eb0, slack), mul(eb1, slack)), mul(eb2, one))));
    axis(t2, add(add(add(mul(ea0, slack), mul(ea1, slack)), mul(ea2, one)), eb2));
    axis(mul(t2, r10),
         add(add(mul(ea1, slack), mul(ea2, ar10)), add(mul(eb1, slack), mul(eb2, ar01))));
    axis(mul(t2, r11),
         add(add(mul(ea1, slack), mul(ea2, ar11)), add(mul(eb2, ar00), mul(eb0, slack))));
    axis(mul(t2, r00),
         add(add(mul(ea2, ar00), mul(ea0, slack)), add(mul(eb1, slack), mul(eb2, ar11))));
    axis(mul(t2, r01),
         add(add(mul(ea2, ar01), mul(ea0, slack)), add(mul(eb2, ar10), mul(eb0, slack))));
    unsigned met = ~static_cast<unsigned>(_mm_movemask_ps(apart)) & finite & 0xFu;
    for (unsigned rest = ~finite & 0xFu; rest; rest &= rest - 1) {
        const int k = std::countr_zero(rest);
        met |= static_cast<unsigned>(BoxesOverlap(*a[k], *b[k])) << k;
    }
    return met;
}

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
    if (!(a.zTurned & b.zTurned)) return BoxesOverlap(a, b);
    // The one pair in every lane.
    const WorldShape* const as[4] = {&a, &a, &a, &a};
    const WorldShape* const bs[4] = {&b, &b, &b, &b};
    return TurnedBoxesOverlap4(as, bs) & 1;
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
