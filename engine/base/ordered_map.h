#pragma once
// A map that iterates in insertion order, as the game's dictionaries do.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Text keys hash as views, so that a view or a literal finds its key without a copy.
struct TextKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};
template <class K>
using OrderedMapHash =
    std::conditional_t<std::is_same_v<K, std::string>, TextKeyHash, std::hash<K>>;

template <class Hash, class = void>
struct IsTransparentHash : std::false_type {};
template <class Hash>
struct IsTransparentHash<Hash, std::void_t<typename Hash::is_transparent>> : std::true_type {};

// A key of another type than K that a map hashed by Hash finds its keys by.
template <class Q, class K, class Hash>
concept OtherKeyOf = IsTransparentHash<Hash>::value && !std::is_same_v<std::decay_t<Q>, K>;

// Entries stand in one list in insertion order; the index is a flat table of their
// places, probed linearly and never more than half full, so a map takes no memory per
// entry beyond the list's and copies as two arrays.
template <class K, class V, class Hash = OrderedMapHash<K>>
class OrderedMap {
  public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> init) {
        for (auto& kv : init) (*this)[kv.first] = kv.second;
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    // Room for n entries without growing.
    void reserve(size_t n) {
        entries_.reserve(n);
        if (n * 2 > slots_.size()) Reindex(n);
    }

    bool contains(const K& k) const { return Position(k) != entries_.size(); }
    size_t count(const K& k) const { return contains(k) ? 1 : 0; }
    iterator find(const K& k) { return begin() + Offset(k); }
    const_iterator find(const K& k) const { return begin() + Offset(k); }
    // The same for a key of another type that the hash takes (a view of a text key).
    template <OtherKeyOf<K, Hash> Q>
    iterator find(const Q& k) {
        return begin() + Offset(k);
    }
    template <OtherKeyOf<K, Hash> Q>
    const_iterator find(const Q& k) const {
        return begin() + Offset(k);
    }
    V& operator[](const K& k) {
        const uint32_t hash = HashOf(k);
        const size_t at = Position(k, hash);
        if (at != entries_.size()) return entries_[at].second;
        entries_.emplace_back(k, V{});
        Index(hash);
        return entries_.back().second;
    }
    V& at(const K& k) { return entries_[Existing(k)].second; }
    const V& at(const K& k) const { return entries_[Existing(k)].second; }
    // Adds the pair; false (and nothing changes, no value is made) when the key is
    // already there.
    template <class U = V>
    bool insert(const K& k, U&& v) {
        const uint32_t hash = HashOf(k);
        if (Position(k, hash) != entries_.size()) return false;
        entries_.emplace_back(k, std::forward<U>(v));
        Index(hash);
        return true;
    }
    bool erase(const K& k) {
        const size_t at = Position(k);
        if (at == entries_.size()) return false;
        entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(at));
        Reindex(entries_.size());
        return true;
    }
    void clear() {
        entries_.clear();
        std::fill(slots_.begin(), slots_.end(), Slot{});
    }
    bool operator==(const OrderedMap& o) const { return entries_ == o.entries_; }

  private:
    // A taken slot holds its key's hash and its entry's place plus one; 0 is free.
    struct Slot {
        uint32_t hash = 0, place = 0;
    };

    template <class Q>
    static uint32_t HashOf(const Q& k) {
        // Spread, so that keys hashing to themselves (whole numbers) use every slot.
        return static_cast<uint32_t>((static_cast<uint64_t>(Hash{}(k)) * 0x9E3779B97F4A7C15u) >>
                                     32);
    }
    // The key's place in entries_, or their count when it is missing.
    template <class Q>
    size_t Position(const Q& k) const {
        return Position(k, HashOf(k));
    }
    template <class Q>
    size_t Position(const Q& k, uint32_t hash) const {
        if (slots_.empty()) return entries_.size();
        const size_t mask = slots_.size() - 1;
        for (size_t s = hash & mask;; s = (s + 1) & mask) {
            const Slot slot = slots_[s];
            if (slot.place == 0) return entries_.size();
            if (slot.hash == hash && entries_[slot.place - 1].first == k) return slot.place - 1;
        }
    }
    template <class Q>
    ptrdiff_t Offset(const Q& k) const {
        return static_cast<ptrdiff_t>(Position(k));
    }
    size_t Existing(const K& k) const {
        const size_t at = Position(k);
        if (at == entries_.size()) throw std::out_of_range("OrderedMap::at: missing key");
        return at;
    }
    // Indexes the last entry, whose key hashes to `hash`.
    void Index(uint32_t hash) {
        if (entries_.size() * 2 > slots_.size()) {
            Reindex(entries_.size());
        } else {
            Take(hash, entries_.size());
        }
    }
    void Take(uint32_t hash, size_t place) {
        const size_t mask = slots_.size() - 1;
        size_t s = hash & mask;
        while (slots_[s].place != 0) s = (s + 1) & mask;
        slots_[s] = {hash, static_cast<uint32_t>(place)};
    }
    // The index made again for every entry, with room for at least n.
    void Reindex(size_t n) {
        size_t size = 8;
        while (size < n * 2) size *= 2;
        slots_.assign(std::max(size, slots_.size()), Slot{});
        for (size_t i = 0; i < entries_.size(); ++i) Take(HashOf(entries_[i].first), i + 1);
    }

    std::vector<value_type> entries_;
    std::vector<Slot> slots_;  // a power of two in size, or none
};

}  // namespace engine
