#pragma once
// Identity and liveness of engine objects. Every GameObject and Component owns a
// slot in one table; a Ref<T> remembers the slot and its generation, so it reads as
// null as soon as the object is destroyed, whoever still holds it.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class Object {
  public:
    Object();
    // A copy is a new object with an identity of its own.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return gen_; }

    // Ends the object's identity early: refs read null from here on (engine internals).
    void Invalidate();

  private:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

namespace detail {
struct ObjectSlot {
    Object* ptr = nullptr;
    uint32_t gen = 1;
};
// The table's storage, read inline by every Ref (tweens and contacts resolve theirs
// each frame); set whenever the table grows, so it is there before any slot but 0.
// Defined in the engine's source, not inline: one table per process, which a code
// module loaded later shares.
extern const ObjectSlot* slotTable;

inline Object* ResolveSlot(uint32_t slot, uint32_t gen) {
    if (slot == 0) return nullptr;
    const ObjectSlot& s = slotTable[slot];
    return s.gen == gen ? s.ptr : nullptr;
}
}  // namespace detail

// Untyped handle, so that remapping code can treat every Ref alike.
class RefBase {
  public:
    Object* object() const { return detail::ResolveSlot(slot_, gen_); }
    void Reset(const Object* o) {
        slot_ = o ? o->slot() : 0;
        gen_ = o ? o->generation() : 0;
    }
    bool operator==(const RefBase& o) const { return slot_ == o.slot_ && gen_ == o.gen_; }

  protected:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) {
        Reset(o.get());
    }
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(const Ref& o) const { return RefBase::operator==(o); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    using element_type = T;
};

}  // namespace engine
