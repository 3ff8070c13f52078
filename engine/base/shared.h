#pragma once
// A collection held by reference, so that two owners see one object: the save
// record and the manager it was copied into share their lists and maps, as the
// game's design relies on. A default Shared holds a new empty value of its own;
// Shared<T>::None() holds nothing (a null in JSON). Copying shares; Clone copies.
#include <memory>
#include <utility>

namespace engine {

template <class T>
class Shared {
  public:
    Shared() : p_(std::make_shared<T>()) {}
    Shared(T value) : p_(std::make_shared<T>(std::move(value))) {}
    static Shared None() { return Shared(nullptr); }

    T* operator->() const { return p_.get(); }
    T& operator*() const { return *p_; }
    T* get() const { return p_.get(); }
    explicit operator bool() const { return p_ != nullptr; }
    bool isNone() const { return !p_; }
    // Same object (not equal contents).
    bool SameAs(const Shared& o) const { return p_ == o.p_; }
    Shared Clone() const { return p_ ? Shared(*p_) : None(); }
    void Reset(T value) { p_ = std::make_shared<T>(std::move(value)); }
    void SetNone() { p_.reset(); }

  private:
    explicit Shared(std::nullptr_t) {}
    std::shared_ptr<T> p_;
};

}  // namespace engine
