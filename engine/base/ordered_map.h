#pragma once
// A map that iterates in insertion order, as the game's dictionaries do.
#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class K, class V, class Hash = std::hash<K>>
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

    bool contains(const K& k) const { return index_.count(k) != 0; }
    size_t count(const K& k) const { return index_.count(k); }
    iterator find(const K& k) {
        auto it = index_.find(k);
        return it == index_.end() ? end() : entries_.begin() + it->second;
    }
    const_iterator find(const K& k) const {
        auto it = index_.find(k);
        return it == index_.end() ? end() : entries_.begin() + it->second;
    }
    V& operator[](const K& k) {
        auto it = index_.find(k);
        if (it != index_.end()) return entries_[it->second].second;
        index_.emplace(k, entries_.size());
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
        if (contains(k)) return false;
        index_.emplace(k, entries_.size());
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
    std::vector<value_type> entries_;
    std::unordered_map<K, size_t, Hash> index_;
};

}  // namespace engine
