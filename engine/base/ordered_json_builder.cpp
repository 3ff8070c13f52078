#include "engine/base/ordered_json_builder.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Json = nlohmann::ordered_json;
// An object's members while it is built. The object's own list holds its keys const,
// so growing it copies every value below; this one moves them.
using Members = std::vector<std::pair<std::string, Json>>;

// The keys of one object being built, found by a scan while it is small and by a
// table of their places (probed linearly, at most half full) once it is not.
class ObjectKeys {
  public:
    // The value of the key, added as null when the object lacks it.
    Json* Slot(Members& members, const std::string& key) {
        size_t hash = 0;
        if (members.size() < kScanLimit) {
            for (auto& [k, v] : members)
                if (k == key) return &v;
        } else {
            if (places_.empty()) Rebuild(members);
            hash = Hash(key);
            const size_t mask = places_.size() - 1;
            for (size_t s = hash & mask; places_[s].place != 0; s = (s + 1) & mask) {
                auto& [k, v] = members[places_[s].place - 1];
                if (places_[s].hash == hash && k == key) return &v;
            }
        }
        members.emplace_back(key, nullptr);
        if (!places_.empty()) {
            if (members.size() * 2 > places_.size())
                Rebuild(members);
            else
                Take(hash, members.size());
        }
        return &members.back().second;
    }
    void Clear() { places_.clear(); }

  private:
    static constexpr size_t kScanLimit = 16;
    static size_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }
    void Rebuild(const Members& members) {
        std::vector<Place> old;
        old.swap(places_);
        size_t size = 64;
        while (size < members.size() * 4) size *= 2;
        places_.assign(size, Place{});
        // The keys indexed before keep their hashes; the others are hashed once.
        std::vector<bool> indexed(members.size(), false);
        for (const Place& p : old)
            if (p.place != 0) {
                Take(p.hash, p.place);
                indexed[p.place - 1] = true;
            }
        for (size_t i = 0; i < members.size(); ++i)
            if (!indexed[i]) Take(Hash(members[i].first), i + 1);
    }
    void Take(size_t hash, size_t place) {
        const size_t mask = places_.size() - 1;
        size_t s = hash & mask;
        while (places_[s].place != 0) s = (s + 1) & mask;
        places_[s] = {hash, static_cast<uint32_t>(place)};
    }
    // A taken slot holds its key's hash and its entry's place plus one; 0 is free.
    struct Place {
        size_t hash = 0;
        uint32_t place = 0;
    };
    std::vector<Place> places_;
};

// The library's document builder, with each open object's keys indexed.
class Builder {
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Builder(Json& root, size_t maxDepth) : root_(root), maxDepth_(maxDepth) {}

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool v) { return Put(v) != nullptr; }
    bool number_integer(number_integer_t v) { return Put(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return Put(v) != nullptr; }
    bool number_float(number_float_t v, const string_t&) { return Put(v) != nullptr; }
    bool string(string_t& v) { return Put(v) != nullptr; }
    bool binary(binary_t& v) { return Put(std::move(v)) != nullptr; }
    bool start_object(std::size_t) { return Open(Put(Json::value_t::object)); }
    bool key(string_t& k) {
        element_ = keys_[depth_ - 1].Slot(members_[depth_ - 1], k);
        return true;
    }
    bool end_object() {
        --depth_;
        Members& members = members_[depth_];
        auto& object = open_[depth_]->get_ref<Json::object_t&>();
        object.reserve(members.size());
        for (auto& [k, v] : members) object.emplace_back(std::move(k), std::move(v));
        members.clear();
        return true;
    }
    bool start_array(std::size_t) { return Open(Put(Json::value_t::array)); }
    bool end_array() {
        --depth_;
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

  private:
    template <class V>
    Json* Put(V&& v) {
        if (depth_ == 0) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Json* parent = open_[depth_ - 1];
        if (parent->is_array()) {
            auto& items = parent->get_ref<Json::array_t&>();
            items.emplace_back(std::forward<V>(v));
            return &items.back();
        }
        *element_ = Json(std::forward<V>(v));
        return element_;
    }
    // False, which stops the parse, past the deepest level allowed.
    bool Open(Json* container) {
        if (depth_ == maxDepth_) return false;
        if (depth_ == open_.size()) {
            open_.push_back(nullptr);
            keys_.emplace_back();
            members_.emplace_back();
        }
        open_[depth_] = container;
        keys_[depth_].Clear();
        ++depth_;
        return true;
    }

    Json& root_;
    const size_t maxDepth_;
    // The open containers, outermost first; the stacks keep their room between
    // objects so that a document reuses a few tables.
    std::vector<Json*> open_;
    std::vector<ObjectKeys> keys_;
    std::vector<Members> members_;
    size_t depth_ = 0;
    Json* element_ = nullptr;  // where the value after a key goes
};

}  // namespace

bool BuildOrderedJson(std::string_view text, Json& out, size_t maxDepth) {
    Json doc;
    Builder builder(doc, maxDepth);
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) return false;
    out = std::move(doc);
    return true;
}

}  // namespace engine
