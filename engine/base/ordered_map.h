#pragma once
// A map that iterates in insertion order, as the game's dictionaries do.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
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

template <class K, class V, class Hash = OrderedMapHash<K>>
class OrderedMap {
    using KeyEqual =
        std::conditional_t<IsTransparentHash<Hash>::value, std::equal_to<>, std::equal_to<K>>;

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

    bool contains(const K& k) const { return index_.count(k) != 0; }
    size_t count(const K& k) const { return index_.count(k); }
    iterator find(const K& k) { return begin() + Position(k); }
    const_iterator find(const K& k) const { return begin() + Position(k); }
    // The same for a key of another type that the hash takes (a view of a text key).
    template <OtherKeyOf<K, Hash> Q>
    iterator find(const Q& k) {
        return begin() + Position(k);
    }
    template <OtherKeyOf<K, Hash> Q>
    const_iterator find(const Q& k) const {
        return begin() + Position(k);
    }
    V& operator[](const K& k) {
        auto [it, added] = index_.try_emplace(k, entries_.size());
        if (!added) return entries_[it->second].second;
        entries_.emplace_back(k, V{});
        return entries_.back().second;
    }
    V& at(const K& k) {
        auto it = index_.find(k);
        if (it == index_.end()) throw std::out_of_range("OrderedMap::at: missing key");
        return entries_[it->second].second;
    }
    const V& at(const K& k) const {
        auto it = index_.find(k);
        if (it == index_.end()) throw std::out_of_range("OrderedMap::at: missing key");
        return entries_[it->second].second;
    }
    // Adds the pair; false (and nothing changes) when the key is already there.
    bool insert(const K& k, V v) {
        if (!index_.try_emplace(k, entries_.size()).second) return false;
        entries_.emplace_back(k, std::move(v));
        return true;
    }
    bool erase(const K& k) {
        auto it = index_.find(k);
        if (it == index_.end()) return false;
        size_t pos = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + pos);
        for (auto& [key, i] : index_)
            if (i > pos) --i;
        return true;
    }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    bool operator==(const OrderedMap& o) const { return entries_ == o.entries_; }

  private:
    // The key's place in entries_, or their count when it is missing.
    template <class Q>
    ptrdiff_t Position(const Q& k) const {
        auto it = index_.find(k);
        return static_cast<ptrdiff_t>(it == index_.end() ? entries_.size() : it->second);
    }

    std::vector<value_type> entries_;
    std::unordered_map<K, size_t, Hash, KeyEqual> index_;
};

}  // namespace engine
