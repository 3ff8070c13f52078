#include "engine/physics/physics.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

#include "engine/physics/world.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

using detail::PhysicsWorld;

// A box's x-y extent in four lanes, (min.x, min.y, max.x, max.y), for the filters
// below: two loads and a shuffle in place of four scalar loads and their sums. SSE2
// is part of x86-64's base instruction set.
static_assert(sizeof(detail::Aabb) == 6 * sizeof(float));
struct FlatBox {
    __m128 xy;  // min.x, min.y, max.x, max.y
    float minZ, maxZ;
    explicit FlatBox(const detail::Aabb& b) {
        const __m128 low = _mm_loadu_ps(&b.min.x);   // min.x, min.y, min.z, max.x
        const __m128 high = _mm_loadu_ps(&b.min.z);  // min.z, max.x, max.y, max.z
        xy = _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 1, 1, 0));
        minZ = _mm_cvtss_f32(high);
        maxZ = b.max.z;
    }
};

bool Finite(Vec3 v) {
    return std::isfinite(v.x) & std::isfinite(v.y) & std::isfinite(v.z);
}

// A usable ray: a finite origin, a direction that can be made unit, a length >= 0.
bool PrepareRay(Vec3 origin, Vec3& direction, float maxDistance) {
    // Zero times a finite number is zero, and NaN for an infinity or a NaN: one
    // comparison checks all six coordinates.
    const float zero = (origin.x * 0 + origin.y * 0) + (origin.z * 0 + direction.x * 0) +
                       (direction.y * 0 + direction.z * 0);
    if (!(zero == 0) || !(maxDistance >= 0)) return false;
    // A direction already of length 1 (as the bag's rays are) is its own unit.
    if (direction.SqrLength() == 1) return true;
    direction = direction.Normalized();
    return !(direction == Vec3{});
}

// A quick test against an entry's world box, before the exact one.
struct RayFilter {
    Vec3 origin, inv;
    bool parallel[3];
    RayFilter(Vec3 o, Vec3 d) : origin(o) {
        const float ds[3] = {d.x, d.y, d.z};
        float is[3];
        for (int a = 0; a < 3; ++a) {
            parallel[a] = ds[a] == 0;
            is[a] = parallel[a] ? 0 : 1 / ds[a];
        }
        inv = {is[0], is[1], is[2]};
    }
    // False when the ray cannot meet the box within [0, limit].
    bool MayHit(const detail::Aabb& b, float limit) const {
        // Decided with one branch: the outcome is hard to predict.
        float near = -INFINITY, far = INFINITY;
        bool inside = true;
        auto slab = [&](int a, float o, float lo, float hi, float inv) {
            if (parallel[a]) {
                inside &= (o >= lo) & (o <= hi);
                return;
            }
            float t1 = (lo - o) * inv, t2 = (hi - o) * inv;
            near = std::max(near, std::min(t1, t2));
            far = std::min(far, std::max(t1, t2));
        };
        slab(0, origin.x, b.min.x, b.max.x, inv.x);
        slab(1, origin.y, b.min.y, b.max.y, inv.y);
        slab(2, origin.z, b.min.z, b.max.z, inv.z);
        return inside & (near <= far) & (far >= 0) & (near <= limit);
    }
};

// The same test for a ray in the x-y plane, neither along x nor along y (the
// battle's rays): the same sums with the axes' cases known. Only for directions
// whose x and y are at least kPlaneMin: 1 / d is then finite, a product of it and
// a finite difference is never NaN, and no bound needs guarding.
constexpr float kPlaneMin = 1e-30f;
struct PlaneFilter {
    Vec3 origin, inv;
    __m128 origin2, inv2;  // (x, y, x, y) of each
    PlaneFilter(Vec3 o, Vec3 d)
        : origin(o),
          inv{1 / d.x, 1 / d.y, 0},
          origin2(_mm_setr_ps(o.x, o.y, o.x, o.y)),
          inv2(_mm_setr_ps(inv.x, inv.y, inv.x, inv.y)) {}
    static bool Fits(Vec3 d) {
        return d.z == 0 && std::fabs(d.x) >= kPlaneMin && std::fabs(d.y) >= kPlaneMin;
    }
    // Whether the ray may meet the box within [0, limit].
    bool MayHit(const detail::Aabb& b, float limit) const {
        const FlatBox box(b);
        // Where the ray crosses each slab's sides, then the lesser and the greater
        // per axis (no NaN: the inverses and the differences are finite).
        const __m128 t = _mm_mul_ps(_mm_sub_ps(box.xy, origin2), inv2);
        const __m128 swapped = _mm_shuffle_ps(t, t, _MM_SHUFFLE(1, 0, 3, 2));
        const __m128 lo = _mm_min_ps(t, swapped), hi = _mm_max_ps(t, swapped);
        const __m128 nearest = _mm_max_ss(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(1, 1, 1, 1)));
        const __m128 farthest = _mm_min_ss(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(1, 1, 1, 1)));
        const bool inside = (origin.z >= box.minZ) & (origin.z <= box.maxZ);
        // near <= far, far >= 0 and near <= limit at once (limit is never below 0).
        return inside & (_mm_comile_ss(_mm_max_ss(nearest, _mm_setzero_ps()),
                                       _mm_min_ss(farthest, _mm_set_ss(limit))) != 0);
    }
};

// The same test for a ray along z: inside the box's x-y extent, and entering its
// depth within the limit.
struct ColumnFilter {
    Vec3 origin;
    float dz;  // +1 or -1
    bool MayHit(const detail::Aabb& b, float limit) const {
        float t1 = (b.min.z - origin.z) * dz, t2 = (b.max.z - origin.z) * dz;
        return (origin.x >= b.min.x) & (origin.x <= b.max.x) & (origin.y >= b.min.y) &
               (origin.y <= b.max.y) & (std::max(t1, t2) >= 0) & (std::min(t1, t2) <= limit);
    }
};

// One cell of a walking ray, a chunk of its entries at a time: first every box,
// without branches (whether a box may be hit is hard to predict), keeping those
// for which mayHit(index, limit()) holds; then exact(index) on those few. An entry
// met again in a later cell is not looked at again: the limit only shrinks, so a
// box ruled out once stays ruled out. A cell holds more than a chunk only rarely.
template <class Limit, class MayHit, class Exact>
[[gnu::always_inline]] inline void TestCell(std::span<const uint32_t> items, uint32_t* marks,
                                            uint32_t query, Limit&& limit, MayHit&& mayHit,
                                            Exact&& exact) {
    constexpr size_t kChunk = 32;
    uint32_t candidates[kChunk];
    const uint32_t* next = items.data();
    size_t left = items.size();
    do {
        const size_t take = std::min(left, kChunk);
        const float within = limit();
        size_t n = 0;
        for (size_t k = 0; k < take; ++k) {
            const uint32_t i = next[k];
            const bool fresh = marks[i] != query;
            marks[i] = query;
            candidates[n] = i;
            n += fresh & mayHit(i, within);
        }
        for (size_t k = 0; k < n; ++k) exact(candidates[k]);
        next += take;
        left -= take;
    } while (left != 0);
}

// Calls onHit(index, entry) for every usable collider the ray enters, cell by cell
// from the origin; reach() is the distance beyond which nothing is wanted any more.
template <class Reach, class OnHit>
void TraceCells(PhysicsWorld& w, const RayFilter& filter, Vec3 origin, Vec3 dir, float maxDistance,
                int mask, Reach& reach, OnHit& onHit) {
    w.NewQuery();
    const uint32_t* layerBits = w.layerBits();
    const uint32_t layers = static_cast<uint32_t>(mask);
    const auto& shapes = w.shapes();
    const detail::Aabb* boxes = w.boxes().data();
    uint32_t* const marks = w.marks();
    const uint32_t query = w.query();
    auto visitCell = [&](std::span<const uint32_t> items, float tEnter)
        __attribute__((always_inline)) {
        if (tEnter > reach()) return false;
        TestCell(
            items, marks, query, [&] { return std::min(maxDistance, reach()); },
            [&](uint32_t i, float limit) {
                return filter.MayHit(boxes[i], limit) & ((layerBits[i] & layers) != 0);
            },
            [&](uint32_t i) {
                detail::RayEntry e;
                if (detail::RayEnters(shapes[i], origin, dir, maxDistance, e)) onHit(i, e);
            });
        return true;
    };
    w.grid().VisitRay(origin, dir, filter.inv, maxDistance, visitCell);
}

// A ray along z stays in one cell, where no entry repeats: the occupancy rays of
// the bag, cast by the hundred each frame.
template <class Reach, class OnHit>
void TraceColumn(const PhysicsWorld& w, Vec3 origin, Vec3 dir, float maxDistance, int mask,
                 Reach& reach, OnHit& onHit) {
    const ColumnFilter filter{origin, dir.z > 0 ? 1.f : -1.f};
    const uint32_t* layerBits = w.layerBits();
    const uint32_t layers = static_cast<uint32_t>(mask);
    const auto& shapes = w.shapes();
    const detail::Aabb* boxes = w.boxes().data();
    auto test = [&](std::span<const uint32_t> items) {
        for (const uint32_t i : items) {
            if (!filter.MayHit(boxes[i], std::min(maxDistance, reach())) ||
                !(layerBits[i] & layers))
                continue;
            detail::RayEntry e;
            if (detail::ColumnEnters(shapes[i], origin, dir, maxDistance, e)) onHit(i, e);
        }
    };
    test(w.grid().wide());
    test(w.grid().ColumnAt(origin.x, origin.y));
}

template <class Reach, class OnHit>
void TraceRay(Vec3 origin, Vec3 dir, float maxDistance, int mask, Reach&& reach, OnHit&& onHit) {
    auto& w = PhysicsWorld::Get();
    w.Sync();
    if (dir.x == 0 && dir.y == 0)
        TraceColumn(w, origin, dir, maxDistance, mask, reach, onHit);
    else
        TraceCells(w, RayFilter(origin, dir), origin, dir, maxDistance, mask, reach, onHit);
}

// The nearest usable collider on a ray along z (up: +z), the bag's occupancy rays:
// one cell, where no entry repeats, scanned in one loop with a single branch per
// candidate. An aligned box's normal is made once, for the nearest. With
// kAlignedOnly the loop calls nothing, so that its values stay in registers: any
// other shape that passes the quick test only sets `others`. Returns the nearest's
// index, or UINT32_MAX.
template <bool kUp, bool kAlignedOnly>
[[gnu::always_inline]] inline uint32_t NearestInColumn(const PhysicsWorld& w, Vec3 origin,
                                                       float maxDistance, int mask,
                                                       detail::RayEntry& found, bool& others) {
    constexpr float dz = kUp ? 1.f : -1.f;
    const detail::Aabb* boxes = w.boxes().data();
    const detail::WorldShape* shapes = w.shapes().data();
    const uint32_t* layerBits = w.layerBits();
    const uint32_t layers = static_cast<uint32_t>(mask);
    float bestDistance = INFINITY;
    uint32_t bestIndex = UINT32_MAX;
    bool bestAligned = kAlignedOnly;  // else bestNormal holds the normal
    Vec3 bestNormal;
    float limit = maxDistance;  // shrinks to the nearest hit so far
    bool sawOthers = false;
    const __m128 point = _mm_setr_ps(origin.x, origin.y, origin.x, origin.y);
    auto scan = [&](std::span<const uint32_t> items) __attribute__((always_inline)) {
        for (const uint32_t i : items) {
            const FlatBox b(boxes[i]);
            // Where the ray enters and leaves the box's depth.
            const float near = kUp ? b.minZ - origin.z : origin.z - b.maxZ;
            const float far = kUp ? b.maxZ - origin.z : origin.z - b.minZ;
            // min.x <= x, min.y <= y, x <= max.x and y <= max.y at once.
            const __m128 low = _mm_shuffle_ps(b.xy, point, _MM_SHUFFLE(1, 0, 1, 0));
            const __m128 high = _mm_shuffle_ps(point, b.xy, _MM_SHUFFLE(3, 2, 1, 0));
            const bool may = (_mm_movemask_ps(_mm_cmple_ps(low, high)) == 15) & (far >= 0) &
                             (near <= limit) & ((layerBits[i] & layers) != 0);
            if (!may) continue;
            const detail::WorldShape& s = shapes[i];
            const bool aligned = s.aligned & !s.sphere;
            float distance;
            detail::RayEntry e;
            if constexpr (kAlignedOnly) {
                sawOthers |= !aligned;
                if (!aligned || !detail::AlignedColumnEntry(s, origin, dz, maxDistance, distance))
                    continue;
            } else if (aligned) {
                if (!detail::AlignedColumnEntry(s, origin, dz, maxDistance, distance)) continue;
            } else {
                if (!detail::RayEnters(s, origin, {0, 0, dz}, maxDistance, e)) continue;
                distance = e.distance;
            }
            if (distance < bestDistance || (distance == bestDistance && i < bestIndex)) {
                bestDistance = distance;
                bestIndex = i;
                limit = std::min(maxDistance, distance);
                if constexpr (!kAlignedOnly) {
                    bestAligned = aligned;
                    bestNormal = e.normal;
                }
            }
        }
    };
    scan(w.grid().wide());
    scan(w.grid().ColumnAt(origin.x, origin.y));
    others = sawOthers;
    if (bestIndex != UINT32_MAX)
        found = {bestDistance, bestAligned ? shapes[bestIndex].axis[2] * -dz : bestNormal};
    return bestIndex;
}

// The nearest usable collider on any other ray, cell by cell. Returns its index, or
// UINT32_MAX.
[[gnu::noinline]] uint32_t NearestOnRay(Vec3 origin, Vec3 dir, float maxDistance, int mask,
                                        detail::RayEntry& found) {
    // A local of its own, which the loop may keep in registers.
    detail::RayEntry best = found;
    uint32_t bestIndex = UINT32_MAX;
    TraceRay(
        origin, dir, maxDistance, mask, [&] { return best.distance; },
        [&](uint32_t i, const detail::RayEntry& e) {
            if (e.distance < best.distance || (e.distance == best.distance && i < bestIndex)) {
                best = e;
                bestIndex = i;
            }
        });
    found = best;
    return bestIndex;
}

// The nearest usable collider on a ray that PlaneFilter fits, the battle's bouncing
// rays: TraceCells' walk with the spheres and the boxes turned about z tested in
// place, and the normal made once, for the nearest. A box turned off the plane
// sends the ray to the general walk. Returns its index, or UINT32_MAX.
[[gnu::always_inline]] inline uint32_t NearestOnPlane(Vec3 origin, Vec3 dir, float maxDistance,
                                                      int mask, detail::RayEntry& found) {
    auto& w = PhysicsWorld::Get();
    w.Sync();
    w.NewQuery();
    const PlaneFilter filter(origin, dir);
    const detail::PlaneRay ray(origin, dir);
    const uint32_t* layerBits = w.layerBits();
    const uint32_t layers = static_cast<uint32_t>(mask);
    const detail::WorldShape* shapes = w.shapes().data();
    const detail::Aabb* boxes = w.boxes().data();
    uint32_t* const marks = w.marks();
    const uint32_t query = w.query();
    float bestDistance = found.distance;
    uint32_t bestIndex = UINT32_MAX;
    int bestAxis = -1;  // of a turned box's face; -1: the best is a sphere
    bool others = false;
    auto visitCell = [&](std::span<const uint32_t> items, float tEnter)
        __attribute__((always_inline)) {
        if ((tEnter > bestDistance) | others) return false;
        TestCell(
            items, marks, query, [&] { return std::min(maxDistance, bestDistance); },
            [&](uint32_t i, float limit) {
                return filter.MayHit(boxes[i], limit) & ((layerBits[i] & layers) != 0);
            },
            [&](uint32_t i) {
                const detail::WorldShape& s = shapes[i];
                float distance;
                int axis = -1;
                if (s.sphere) {
                    if (!detail::SphereEntry(s, origin, dir, maxDistance, distance)) return;
                } else if (s.zTurned) [[likely]] {
                    if (!detail::PlaneEntersTurnedBox(s, ray, maxDistance, distance, axis)) return;
                } else {
                    others = true;
                    return;
                }
                if (distance < bestDistance || (distance == bestDistance && i < bestIndex)) {
                    bestDistance = distance;
                    bestIndex = i;
                    bestAxis = axis;
                }
            });
        return true;
    };
    w.grid().VisitRay(origin, dir, filter.inv, maxDistance, visitCell);
    if (others) [[unlikely]]
        return NearestOnRay(origin, dir, maxDistance, mask, found);
    if (bestIndex != UINT32_MAX) {
        const detail::WorldShape& s = shapes[bestIndex];
        found = {bestDistance, bestAxis >= 0
                                   ? detail::PlaneTurnedBoxNormal(s, dir, bestAxis)
                                   : detail::SphereEntryNormal(s, origin, dir, bestDistance)};
    }
    return bestIndex;
}

// Field by field: a hit built whole on the stack and copied out costs more than
// the ray's search on a short ray.
void SetHit(RaycastHit& hit, Collider* c, Vec3 origin, Vec3 dir, const detail::RayEntry& e) {
    hit.collider = c;
    hit.point = origin + dir * e.distance;
    hit.normal = e.normal;
    hit.distance = e.distance;
}

}  // namespace

GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider ? &collider->gameObject()->transform() : nullptr;
}

namespace {

// The general scan of a ray along z, and the cache's upkeep before it.
template <bool kUp>
[[gnu::noinline]] bool CastColumnFully(Vec3 origin, float maxDistance, int mask, RaycastHit& hit) {
    auto& w = PhysicsWorld::Get();
    w.Sync();
    detail::RayEntry best;
    bool others;
    const uint32_t i = NearestInColumn<kUp, false>(w, origin, maxDistance, mask, best, others);
    if (i == UINT32_MAX) {
        hit = {};
        return false;
    }
    SetHit(hit, w.live()[i], origin, {0, 0, kUp ? 1.f : -1.f}, best);
    return true;
}

// A ray straight along z whose direction is already unit, the bag's occupancy rays,
// cast by the thousand each frame: only the origin needs checking. The usual case,
// a cache up to date and aligned boxes only (what the bag holds), is scanned by a
// loop that calls nothing; anything else goes to the full scan, as the last step.
template <bool kUp>
[[gnu::noinline]] bool CastColumn(Vec3 origin, float maxDistance, int mask, RaycastHit& hit) {
    // Zero times a finite number is zero, and NaN for an infinity or a NaN.
    const float zero = (origin.x * 0 + origin.y * 0) + origin.z * 0;
    if (!(zero == 0) || !(maxDistance >= 0)) {
        hit = {};
        return false;
    }
    const PhysicsWorld* world = PhysicsWorld::IfMade();
    if (!world || !world->InSync()) [[unlikely]]
        return CastColumnFully<kUp>(origin, maxDistance, mask, hit);
    detail::RayEntry best;
    bool others;
    const uint32_t i = NearestInColumn<kUp, true>(*world, origin, maxDistance, mask, best, others);
    if (others) [[unlikely]]
        return CastColumnFully<kUp>(origin, maxDistance, mask, hit);
    if (i == UINT32_MAX) {
        hit = {};
        return false;
    }
    SetHit(hit, world->live()[i], origin, {0, 0, kUp ? 1.f : -1.f}, best);
    return true;
}

[[gnu::noinline]] bool CastAny(Vec3 origin, Vec3 direction, float maxDistance, int mask,
                               RaycastHit& hit) {
    hit = {};
    if (!PrepareRay(origin, direction, maxDistance)) return false;
    // A unit direction along z is exactly (0, 0, 1) or (0, 0, -1).
    if (direction.x == 0 && direction.y == 0)
        return direction.z > 0 ? CastColumn<true>(origin, maxDistance, mask, hit)
                               : CastColumn<false>(origin, maxDistance, mask, hit);
    detail::RayEntry best{INFINITY, {}};
    const uint32_t bestIndex = PlaneFilter::Fits(direction)
                                   ? NearestOnPlane(origin, direction, maxDistance, mask, best)
                                   : NearestOnRay(origin, direction, maxDistance, mask, best);
    if (bestIndex == UINT32_MAX) return false;
    SetHit(hit, PhysicsWorld::Get().live()[bestIndex], origin, direction, best);
    return true;
}

}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int mask, RaycastHit& hit) {
    // (0, 0, 1) or (0, 0, -1), either zero's sign, told from the bits: the test runs
    // on every ray.
    const uint32_t z = std::bit_cast<uint32_t>(direction.z);
    if ((((std::bit_cast<uint32_t>(direction.x) | std::bit_cast<uint32_t>(direction.y)) << 1) |
         ((z << 1) ^ (std::bit_cast<uint32_t>(1.f) << 1))) == 0)
        return z >> 31 ? CastColumn<false>(origin, maxDistance, mask, hit)
                       : CastColumn<true>(origin, maxDistance, mask, hit);
    return CastAny(origin, direction, maxDistance, mask, hit);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int mask) {
    return Raycast(origin, direction, maxDistance, mask, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            int mask) {
    std::vector<RaycastHit> hits;
    if (!PrepareRay(origin, direction, maxDistance)) return hits;
    static std::vector<std::pair<detail::RayEntry, uint32_t>> found;  // reused
    found.clear();
    TraceRay(
        origin, direction, maxDistance, mask, [] { return INFINITY; },
        [&](uint32_t i, const detail::RayEntry& e) {
            found.push_back({e, i});
        });
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first.distance != b.first.distance) return a.first.distance < b.first.distance;
        return a.second < b.second;
    });
    const auto& live = PhysicsWorld::Get().live();
    hits.resize(found.size());
    for (size_t k = 0; k < found.size(); ++k)
        SetHit(hits[k], live[found[k].second], origin, direction, found[k].first);
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, int mask) {
    std::vector<Collider*> out;
    if (!Finite(centre) || !(radius >= 0) || !std::isfinite(radius)) return out;
    auto& w = PhysicsWorld::Get();
    w.Sync();
    w.NewQuery();
    const auto& live = w.live();
    const uint32_t* layerBits = w.layerBits();
    const uint32_t layers = static_cast<uint32_t>(mask);
    const auto& shapes = w.shapes();
    const Vec3 r{radius, radius, radius};
    const detail::Aabb query{centre - r, centre + r};
    static std::vector<uint32_t> found;  // reused
    found.clear();
    const detail::Aabb* boxes = w.boxes().data();
    w.grid().VisitBox(query, [&](const uint32_t i) {
        if (!boxes[i].Overlaps(query) || !w.FirstVisit(i) || !(layerBits[i] & layers)) return;
        if (detail::SphereTouches(shapes[i], centre, radius)) found.push_back(i);
    });
    std::sort(found.begin(), found.end());
    out.reserve(found.size());
    for (uint32_t i : found) out.push_back(live[i]);
    return out;
}

void Physics::SyncTransforms() {
    PhysicsWorld::Get().Sync(true);
}

}  // namespace engine
