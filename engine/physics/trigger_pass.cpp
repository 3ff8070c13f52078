// The trigger pass: contacts that start this pass are reported once; a pair that
// stays in touch is quiet until it parts and meets again.
#include <algorithm>
#include <span>
#include <vector>

#include "engine/physics/layer_table.h"
#include "engine/physics/pair_finder.h"
#include "engine/physics/physics.h"
#include "engine/physics/world.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// A contact between two colliders (creation orders, a < b) as they were live: disabling
// a collider or deactivating its object gives it a new live id, so a contact broken
// that way is new when it comes back.
struct Contact {
    uint64_t orderA, orderB;
    uint64_t liveA, liveB;
    bool operator==(const Contact&) const = default;
    bool Before(const Contact& o) const {
        return orderA < o.orderA || (orderA == o.orderA && orderB < o.orderB);
    }
};

// What the last pass found: its contacts, and the same as the cache's pairs for as
// long as the cache is not rebuilt, which a pass compares more cheaply.
struct LastPass {
    std::vector<Contact> contacts;              // sorted by creation orders
    uint64_t build = 0;                         // of the cache, when `pairs` were found
    std::vector<uint64_t> pairs{~uint64_t{0}};  // sorted, then one above every pair
};

LastPass& Last() {
    static LastPass last;
    return last;
}

struct Side {
    Ref<Collider> collider;
    uint64_t liveId;
    // Still in the pass: not destroyed, disabled or deactivated since it began.
    Collider* Present() const {
        Collider* c = collider.get();
        return c && c->live() && c->liveId() == liveId ? c : nullptr;
    }
};

void Deliver(const Side& self, const Side& other) {
    Collider* me = self.Present();
    Collider* them = other.Present();
    if (!me || !them) return;
    // The receivers are fixed before the first call, as handlers may add or remove
    // components; an object's few fit on the stack, more go to the heap.
    const auto& components = me->gameObject()->components();
    constexpr size_t kOnStack = 8;
    Ref<Component> onStack[kOnStack];
    std::vector<Ref<Component>> onHeap;
    std::span<Ref<Component>> receivers;
    if (components.size() <= kOnStack) {
        for (size_t i = 0; i < components.size(); ++i) onStack[i] = components[i].get();
        receivers = {onStack, components.size()};
    } else {
        for (auto& c : components) onHeap.emplace_back(c.get());
        receivers = onHeap;
    }
    // Both sides are looked at again after each handler: it may have removed either.
    bool handled = false;
    for (auto& r : receivers) {
        Component* c = r.get();
        if (!c) continue;
        if (handled) {
            them = other.Present();
            if (!self.Present() || !them) continue;
        }
        handled = true;
        c->OnTriggerEnter(*them);
    }
}

// Sorts pairs of indices below n (i << 32 | j): counted into buckets by i, then each
// bucket, a handful at most, by j. Quicker than a comparison sort for the many
// pairs of a battle's pass, and allocation-free once warm.
void SortPairs(std::vector<uint64_t>& pairs, size_t n) {
    // Where each pair was found by its lower entry (the entries ask in index
    // order), the pairs come grouped by i: then a pair moves only within its group.
    bool grouped = true;
    for (size_t k = 1; k < pairs.size(); ++k) grouped &= (pairs[k] >> 32) >= (pairs[k - 1] >> 32);
    if (grouped) {
        for (size_t k = 1; k < pairs.size(); ++k) {
            const uint64_t v = pairs[k];
            size_t m = k;
            for (; m > 0 && pairs[m - 1] > v; --m) pairs[m] = pairs[m - 1];
            pairs[m] = v;
        }
        return;
    }
    static std::vector<uint32_t> start;
    static std::vector<uint64_t> sorted;
    start.assign(n + 1, 0);
    for (uint64_t p : pairs) ++start[(p >> 32) + 1];
    for (size_t i = 0; i < n; ++i) start[i + 1] += start[i];
    sorted.resize(pairs.size());
    for (uint64_t p : pairs) sorted[start[p >> 32]++] = p;
    // start[i] is now where bucket i ends.
    uint32_t from = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t to = start[i];
        for (uint32_t k = from + 1; k < to; ++k) {
            const uint64_t v = sorted[k];
            uint32_t m = k;
            for (; m > from && sorted[m - 1] > v; --m) sorted[m] = sorted[m - 1];
            sorted[m] = v;
        }
        from = to;
    }
    pairs.swap(sorted);
}

// Pairs (dense indices, i < j, as i << 32 | j) that touch now, sorted, into `pairs`.
void TouchingPairs(const detail::PhysicsWorld& w, std::vector<uint64_t>& pairs) {
    const auto& live = w.live();
    const size_t n = live.size();
    // Reused from pass to pass: a frame's pass allocates nothing once warm.
    static std::vector<uint8_t> triggers;
    static detail::PairFinder finder;
    triggers.resize(n);
    for (size_t i = 0; i < n; ++i) triggers[i] = live[i]->isTrigger;
    uint32_t meets[32];
    for (int layer = 0; layer < 32; ++layer) meets[layer] = detail::LayersMetBy(layer);
    // The exact test on the pairs whose boxes touch; two colliders of one object
    // never meet.
    const auto& shapes = w.shapes();
    const auto& objects = w.objects();
    const auto found = finder.Find({w.boxes(), {w.layerBits(), n}, triggers, meets});
    // Pairs of boxes turned about z only are tested four at a time, the rest one
    // by one; then the pairs that meet are kept, in order.
    static std::vector<uint8_t> meet;
    meet.resize(found.size());
    const detail::WorldShape* a[4];
    const detail::WorldShape* b[4];
    size_t waiting[4];
    size_t queued = 0;
    auto flush = [&] {
        for (size_t m = queued; m < 4; ++m) a[m] = a[0], b[m] = b[0];
        const unsigned met = detail::TurnedBoxesOverlap4(a, b);
        for (size_t m = 0; m < queued; ++m) meet[waiting[m]] = (met >> m) & 1;
        queued = 0;
    };
    for (size_t k = 0; k < found.size(); ++k) {
        const uint32_t i = static_cast<uint32_t>(found[k] >> 32);
        const uint32_t j = static_cast<uint32_t>(found[k]);
        const detail::WorldShape& si = shapes[i];
        const detail::WorldShape& sj = shapes[j];
        if (objects[i] == objects[j]) {
            meet[k] = 0;
        } else if (!si.sphere & !sj.sphere & si.zTurned & sj.zTurned) {
            a[queued] = &si;
            b[queued] = &sj;
            waiting[queued] = k;
            if (++queued == 4) flush();
        } else {
            meet[k] = detail::ShapesOverlap(si, sj);
        }
    }
    if (queued != 0) flush();
    pairs.resize(found.size());
    size_t kept = 0;
    for (size_t k = 0; k < found.size(); ++k) {
        pairs[kept] = found[k];
        kept += meet[k];
    }
    pairs.resize(kept);
    SortPairs(pairs, n);
}

}  // namespace

void Physics::RunTriggerPass() {
    auto& w = detail::PhysicsWorld::Get();
    w.Sync();
    const auto& live = w.live();
    static std::vector<uint64_t> pairs;
    TouchingPairs(w, pairs);

    // Everything is settled before the first call: handlers may move, make and
    // destroy colliders, which rebuilds the cache, and may even run a pass.
    auto& last = Last();
    // Reused from pass to pass; a pass run by a handler finds it taken and makes its own.
    static std::vector<std::pair<Side, Side>> spare;
    std::vector<std::pair<Side, Side>> started = std::move(spare);
    started.clear();
    const auto& ids = w.identities();
    static std::vector<Contact> now;
    now.resize(pairs.size());
    auto contact = [&](uint64_t p) {
        const uint32_t i = static_cast<uint32_t>(p >> 32), j = static_cast<uint32_t>(p);
        return Contact{ids[i].order, ids[j].order, ids[i].liveId, ids[j].liveId};
    };
    auto start = [&](uint64_t p, const Contact& c) {
        started.push_back({{live[p >> 32], c.liveA}, {live[p & 0xffffffffu], c.liveB}});
    };
    if (last.build == w.builds()) {
        // The same entries as last pass, with the same live ids: a pair is new when
        // it was not found then. Both lists are sorted; the last one ends above all.
        const uint64_t* was = last.pairs.data();
        for (size_t k = 0; k < pairs.size(); ++k) {
            const uint64_t p = pairs[k];
            now[k] = contact(p);
            while (*was < p) ++was;
            if (*was != p) start(p, now[k]);
        }
    } else {
        // Both lists are sorted by creation orders (the cache's entries are in
        // creation order): one walk finds the contacts that were not there before.
        const Contact* was = last.contacts.data();
        const size_t wasCount = last.contacts.size();
        size_t before = 0;
        for (size_t k = 0; k < pairs.size(); ++k) {
            const Contact c = now[k] = contact(pairs[k]);
            while (before < wasCount && was[before].Before(c)) ++before;
            if (before == wasCount || !(was[before] == c)) start(pairs[k], c);
        }
    }
    last.contacts.swap(now);
    last.build = w.builds();
    pairs.push_back(~uint64_t{0});
    last.pairs.swap(pairs);

    for (auto& [a, b] : started) {
        Deliver(a, b);
        Deliver(b, a);
    }
    started.clear();
    if (started.capacity() > spare.capacity()) spare = std::move(started);
}

}  // namespace engine
