/*
 * Gives each object a slot in one growing table when it is constructed and takes the slot back on
 * destruction, for reuse by later objects.
 */
#include "engine/scene/object.h"

#include <vector>

namespace engine {

const detail::ObjectSlot* detail::slotTable = nullptr;

namespace {

using Slot = detail::ObjectSlot;

// Slot 0 is never handed out, so a default Ref is null.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);
    return slots;
}
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}

}  // namespace

Object::Object() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        // Growing may move the storage, so the pointer that Refs read through is refreshed.
        detail::slotTable = slots.data();
    }
    slots[slot_].ptr = this;
    gen_ = slots[slot_].gen;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
    Invalidate();
}

void Object::Invalidate() {
    if (slot_ == 0) return;
    auto& s = Slots()[slot_];
    s.ptr = nullptr;
    // Refs holding slot 5, generation 1 stop matching once this makes it 2, even after the slot is
    // reused.
    ++s.gen;
    FreeSlots().push_back(slot_);
    slot_ = 0;
}

}  // namespace engine
