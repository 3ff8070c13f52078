#pragma once
// World-space collider shapes and the exact tests on them. Every shape is a closed
// set: touching counts as overlapping, and a ray that grazes an edge hits it.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/base/math.h"

namespace engine::detail {

struct Aabb {
    Vec3 min, max;
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    // The same without branches, for loops where most candidates fail: one branch on
    // the outcome predicts far better than six on the parts.
    bool OverlapsFlat(const Aabb& o) const {
        return (min.x <= o.max.x) & (o.min.x <= max.x) & (min.y <= o.max.y) & (o.min.y <= max.y) &
               (min.z <= o.max.z) & (o.min.z <= max.z);
    }
};

// An oriented box (centre, three unit axes, half extents) or a sphere (centre and
// radius), one cache line each: the exact tests read one line per shape.
struct alignas(64) WorldShape {
    bool sphere = false;
    bool aligned = false;  // a box whose axes are the world's: tests skip the turning
    // A box turned about z only (aligned ones too): its third axis is the world's z
    // and the others lie in the x-y plane, exactly.
    bool zTurned = false;
    Vec3 centre;
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 half;  // a sphere's radius is half.x

    float radius() const { return half.x; }

    // Half the size of the world box around the shape: the same wherever it is moved.
    Vec3 Extent() const;
    Aabb Bounds() const { return BoundsAt(Extent()); }
    Aabb BoundsAt(Vec3 extent) const { return {centre - extent, centre + extent}; }
};

// A box of `size` (object space) around a world point, turned by `rotation` and
// scaled by `scale` (the object's world rotation and lossy scale).
WorldShape BoxShape(Vec3 centre, Quat rotation, Vec3 scale, Vec3 size);
// A sphere scales by the largest axis of the object's scale.
WorldShape SphereShape(Vec3 centre, Vec3 scale, float radius);

struct RayEntry {
    float distance = 0;
    Vec3 normal;
};

namespace shapes_detail {
inline float Axis(Vec3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
// Where a ray enters and leaves a box, one slab (axis) at a time: o and d are the
// ray's origin and direction projected onto the axis, h the box's half size along
// it. Branch-free on the box's data.
struct Slabs {
    float tNear = -INFINITY, tFar = INFINITY;
    int nearAxis = 0;
    bool inside = true;
    float dirs[3] = {};
    void Add(int i, float o, float d, float h) {
        dirs[i] = d;
        if (d == 0) {  // parallel to the slab: inside it or never
            inside &= (o >= -h) & (o <= h);
            return;
        }
        const float inv = 1 / d;
        const float t1 = (-h - o) * inv, t2 = (h - o) * inv;
        const float lo = std::min(t1, t2);
        nearAxis = lo > tNear ? i : nearAxis;
        tNear = std::max(tNear, lo);
        tFar = std::min(tFar, std::max(t1, t2));
    }
    // Starting inside (tNear < 0) or entering too far away is no hit.
    bool Enters(const WorldShape& s, float maxDistance, RayEntry& out) const {
        if (!(inside & (tNear <= tFar) & (tNear >= 0) & (tNear <= maxDistance))) return false;
        out = {tNear, s.axis[nearAxis] * (dirs[nearAxis] > 0 ? -1.f : 1.f)};
        return true;
    }
};

// Slabs in the box's own frame. On an aligned box the projections onto its axes are
// the coordinates themselves, to the bit.
template <bool kAligned>
bool RayEntersBox(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, RayEntry& out) {
    const Vec3 rel = origin - s.centre;
    Slabs slabs;
    for (int i = 0; i < 3; ++i)
        slabs.Add(i, kAligned ? Axis(rel, i) : Vec3::Dot(rel, s.axis[i]),
                  kAligned ? Axis(dir, i) : Vec3::Dot(dir, s.axis[i]), Axis(s.half, i));
    return slabs.Enters(s, maxDistance, out);
}
}  // namespace shapes_detail

// Where a ray (unit direction) enters a sphere, and the normal there: RayEnters in
// two steps, for searches that want the normal of the nearest only. Without a
// library call (the square root is the instruction), so that a loop holding it
// keeps its values in registers.
inline bool SphereEntry(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& t) {
    const Vec3 m = origin - s.centre;
    const float b = Vec3::Dot(m, dir);
    const float c = m.SqrLength() - s.radius() * s.radius();
    const float disc = b * b - c;
    t = -b - _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(disc)));
    // Not outside and moving away, not past it, and neither starting inside nor too
    // far; decided at once, as whether a ray meets a sphere is hard to predict.
    return !((c > 0) & (b > 0)) & !(disc < 0) & !((t < 0) | (t > maxDistance));
}
inline Vec3 SphereEntryNormal(const WorldShape& s, Vec3 origin, Vec3 dir, float t) {
    const Vec3 n = (origin + dir * t - s.centre).Normalized();
    return n == Vec3{} ? -dir : n;
}

// Where a ray (unit direction) enters the shape. False when it misses, when it
// starts inside the shape (or leaves it from its surface) and when the entry lies
// beyond maxDistance.
bool RayEnters(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, RayEntry& out);

// RayEnters for a ray along z (dir.x and dir.y zero), to the bit: on an aligned box
// the x and y slabs come down to containment. Inline, as the bag's occupancy rays
// make it the most frequent exact test.
//
// The distance part for an aligned box and dz = dir.z (+1 or -1): the face entered
// is then always the one across z, whose normal is s.axis[2] * -dz.
inline bool AlignedColumnEntry(const WorldShape& s, Vec3 origin, float dz, float maxDistance,
                               float& distance) {
    const Vec3 rel = origin - s.centre;
    // -h <= r <= h, as half sizes are never below 0 (NaN fails both ways).
    const bool inside = (std::fabs(rel.x) <= s.half.x) & (std::fabs(rel.y) <= s.half.y);
    const float inv = 1 / dz;
    const float t1 = (-s.half.z - rel.z) * inv, t2 = (s.half.z - rel.z) * inv;
    // The slab's general form, max(-inf, min) and min(inf, max), comes to this here:
    // whenever the entry is a number at or past 0 it is the lesser (half sizes are
    // never below 0) and no greater than the exit.
    distance = std::min(t1, t2);
    return inside & (distance >= 0) & (distance <= maxDistance);
}
inline bool ColumnEnters(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance,
                         RayEntry& out) {
    if (s.sphere || !s.aligned) return RayEnters(s, origin, dir, maxDistance, out);
    float distance;
    if (!AlignedColumnEntry(s, origin, dir.z, maxDistance, distance)) return false;
    out = {distance, s.axis[2] * (dir.z > 0 ? -1.f : 1.f)};
    return true;
}

// A ray in the x-y plane (dir.z zero) made ready for PlaneEntersTurnedBox, once for
// all the boxes it is tested against: each of its x and y twice, (x, x, y, y).
struct PlaneRay {
    Vec3 origin, dir;
    __m128 origin2, dir2;
    PlaneRay(Vec3 o, Vec3 d)
        : origin(o),
          dir(d),
          origin2(_mm_setr_ps(o.x, o.x, o.y, o.y)),
          dir2(_mm_setr_ps(d.x, d.x, d.y, d.y)) {}
};

// RayEnters for a ray in the x-y plane and a box turned about z only, to the bit:
// the third axis' slab comes down to containment in depth, and the projections
// onto the other two need only x and y. The battle's bouncing rays against its
// spinning projectiles. Gives the distance and the axis (0 or 1) of the face
// entered, whose normal PlaneTurnedBoxNormal makes: a ray's nearest hit needs it
// once, not for every box it enters.
inline bool PlaneEntersTurnedBox(const WorldShape& s, const PlaneRay& ray, float maxDistance,
                                 float& distance, int& axis) {
    const float relZ = ray.origin.z - s.centre.z;
    const bool inside = (relZ >= -s.half.z) & (relZ <= s.half.z);
    // Both axes' slabs at once, axis i in lane i, with each sum and its order as the
    // slabs make them one at a time: (a0.x, a1.x, a0.y, a1.y) times the ray's x and
    // y, then the halves added.
    const auto pair = [](const float* p) {
        return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p));
    };
    const __m128 axes = _mm_unpacklo_ps(pair(&s.axis[0].x), pair(&s.axis[1].x));
    const __m128 centre = pair(&s.centre.x);
    const __m128 rel = _mm_sub_ps(ray.origin2, _mm_unpacklo_ps(centre, centre));
    const __m128 dd = _mm_mul_ps(ray.dir2, axes), oo = _mm_mul_ps(rel, axes);
    const __m128 d = _mm_add_ps(dd, _mm_movehl_ps(dd, dd)),
                 o = _mm_add_ps(oo, _mm_movehl_ps(oo, oo));
    if (_mm_movemask_ps(_mm_cmpeq_ps(d, _mm_setzero_ps())) & 3) [[unlikely]] {
        // Parallel to an axis: the slabs one by one, which know that case.
        shapes_detail::Slabs slabs;
        slabs.inside = inside;
        const float halves[2] = {s.half.x, s.half.y};
        const Vec3 r = ray.origin - s.centre;
        for (int i = 0; i < 2; ++i) {
            const Vec3 a = s.axis[i];
            slabs.Add(i, r.x * a.x + r.y * a.y, ray.dir.x * a.x + ray.dir.y * a.y, halves[i]);
        }
        if (!(slabs.inside & (slabs.tNear <= slabs.tFar) & (slabs.tNear >= 0) &
              (slabs.tNear <= maxDistance)))
            return false;
        distance = slabs.tNear;
        axis = slabs.nearAxis;
        return true;
    }
    const __m128 inv = _mm_div_ps(_mm_set1_ps(1), d);
    const __m128 h = pair(&s.half.x);
    const __m128 t1 = _mm_mul_ps(_mm_sub_ps(_mm_xor_ps(h, _mm_set1_ps(-0.f)), o), inv),
                 t2 = _mm_mul_ps(_mm_sub_ps(h, o), inv);
    // std::min(a, b) is minss(b, a) and std::max(a, b) maxss(b, a), NaN included.
    const __m128 lo = _mm_min_ps(t2, t1), hi = _mm_max_ps(t2, t1);
    const __m128 lo1 = _mm_shuffle_ps(lo, lo, 1), hi1 = _mm_shuffle_ps(hi, hi, 1);
    const __m128 near0 = _mm_max_ss(lo, _mm_set_ss(-INFINITY)),
                 far0 = _mm_min_ss(hi, _mm_set_ss(INFINITY));
    const bool second = _mm_comigt_ss(lo1, near0);
    const float tNear = _mm_cvtss_f32(_mm_max_ss(lo1, near0)),
                tFar = _mm_cvtss_f32(_mm_min_ss(hi1, far0));
    if (!(inside & (tNear <= tFar) & (tNear >= 0) & (tNear <= maxDistance))) return false;
    distance = tNear;
    axis = second;
    return true;
}
inline Vec3 PlaneTurnedBoxNormal(const WorldShape& s, Vec3 dir, int axis) {
    const Vec3 a = s.axis[axis];
    // -1 when the ray runs along the axis, else 1, by the sign bit: which it is, ray
    // after ray, is as good as random.
    const uint32_t along = dir.x * a.x + dir.y * a.y > 0;
    return a * std::bit_cast<float>(std::bit_cast<uint32_t>(1.f) | along << 31);
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b);
// ShapesOverlap(*a[k], *b[k]) in bit k, for four pairs of boxes turned about z only
// (zTurned, neither a sphere), tested together.
unsigned TurnedBoxesOverlap4(const WorldShape* const a[4], const WorldShape* const b[4]);
bool SphereTouches(const WorldShape& s, Vec3 centre, float radius);

}  // namespace engine::detail
