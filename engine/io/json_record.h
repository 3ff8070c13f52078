#pragma once
// Records read from and written to JSON through one field list per type, which
// drives reading, writing and the defaults (a record's defaults are those of its
// default constructor):
//
//   struct Reply {
//       int code = 0;
//       std::string msg;
//       std::optional<std::vector<std::string>> names;  // null while absent
//       static void Fields(engine::RecordFields<Reply>& f) {
//           f("code", &Reply::code)("msg", &Reply::msg)("names", &Reply::names);
//       }
//   };
//   engine::Result<Reply> r = engine::ReadRecord<Reply>(text);
//   std::string text = engine::WriteRecord(reply);
//
// Reading starts from a default record: keys that the text lacks keep their
// defaults and unknown keys are ignored. Keys are written in the order of the
// field list. Field types: bool, integers, float, double, std::string, enums,
// DateTime (ISO 8601 with offset), nested records, std::vector, OrderedMap with
// text or integer keys (integer keys are written as text), std::optional (null),
// engine::Shared (null when it holds none), and OrderedJson for free-form parts. As the game's
// platform does, a number or a truth value read into a text field becomes its text, a text holding
// a number may fill a number field, and a null leaves a text, list, map or record at its default.
// Non-finite floats are written as the texts "NaN", "Infinity" and
// "-Infinity" and read back. A malformed text, or a value of the wrong type, is
// an error that names the field; nothing is thrown to the caller. An entry may
// carry a FieldRule (a null that means none, a list's length), and may name a
// member of a member, so a record can keep a part as one struct under flat keys.
// A record whose table calls RefuseNonFinite() keeps the default of a field that
// reads as NaN or an infinity (inside its lists and maps too). What the reader
// mended (a refused value, a list brought to its length) is reported as notes,
// one a field, when the caller asks for them.
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/base/result.h"
#include "engine/base/shared.h"
#include "engine/io/date_time.h"

namespace engine {

using OrderedJson = nlohmann::ordered_json;

// Thrown inside the reader only; ReadRecord turns it into an error result.
struct RecordError : std::runtime_error {
    RecordError(std::string path, const std::string& what)
        : std::runtime_error(what), path(std::move(path)) {}
    std::string path;
};

namespace json_detail {
// A short description of a value for error messages (never a whole large value).
std::string Describe(const OrderedJson& j);
[[noreturn]] void Expected(const char* what, const OrderedJson& j);
double ReadNumber(const OrderedJson& j);  // a number, a numeric text, or "NaN"/"Infinity"
bool ReadInteger(const OrderedJson& j, int64_t lo, uint64_t hi, int64_t& out);
OrderedJson WriteFloat(float v);
OrderedJson WriteDouble(double v);
bool ParseIntegerKey(std::string_view key, int64_t lo, int64_t hi, int64_t& out);
std::string Dump(const OrderedJson& j, int indent);
void Prefix(RecordError& e, std::string_view segment);

// Where the reader in progress reports what it mended (nowhere unless asked).
void Note(std::string_view key, const std::string& what);
class NotesScope {
  public:
    explicit NotesScope(std::vector<std::string>* notes);
    ~NotesScope();
    NotesScope(const NotesScope&) = delete;
    NotesScope& operator=(const NotesScope&) = delete;

  private:
    std::vector<std::string>* previous_;
};

template <class F>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};
template <class F>
struct IsOptional : std::false_type {};
template <class E>
struct IsOptional<std::optional<E>> : std::true_type {};
template <class F>
struct IsOrderedMap : std::false_type {};
template <class K, class V>
struct IsOrderedMap<OrderedMap<K, V>> : std::true_type {};
template <class F>
concept Pointing = requires(const F& f) {
    { f.isNone() } -> std::convertible_to<bool>;
    *f;
};

// Whether every floating-point number in the value is finite.
template <class F>
bool AllFinite(const F& v) {
    if constexpr (std::is_floating_point_v<F>) {
        return std::isfinite(v);
    } else if constexpr (IsVector<F>::value) {
        for (const auto& e : v)
            if (!AllFinite(e)) return false;
        return true;
    } else if constexpr (IsOrderedMap<F>::value) {
        for (const auto& [k, e] : v)
            if (!AllFinite(e)) return false;
        return true;
    } else if constexpr (IsOptional<F>::value) {
        return !v || AllFinite(*v);
    } else if constexpr (Pointing<F>) {
        return v.isNone() || AllFinite(*v);
    } else {
        return true;
    }
}

// The list a field holds (itself, or the one it points at), or null for none.
template <class F>
auto* ListOf(F& v) {
    if constexpr (IsVector<F>::value)
        return &v;
    else if constexpr (Pointing<F>)
        return v.isNone() ? nullptr : ListOf(*v);
    else
        return static_cast<std::vector<int>*>(nullptr);
}
}  // namespace json_detail

// What a field's entry says beyond its key and member.
struct FieldRule {
    // For a field that can hold none (engine::Shared): a null reads as none. Without
    // this rule a null reads as a new empty value, so "none" stays where it is meant.
    bool nullMeansNone = false;
    // The number of entries the list is meant to hold; 0 for any. A null reads as the
    // default record's list; a longer list is cut to the length and a shorter one
    // padded, each with a note.
    size_t length = 0;
    // The JSON of the entry that pads a short list ("true"); unset: a new entry.
    const char* pad = nullptr;
    // A value the field cannot hold (out of its range, of another type) keeps the
    // default, with a note, instead of failing the whole record: for a field nobody reads.
    bool badKeepsDefault = false;
};

// A field type with a "none" state besides its empty value (engine::Shared).
template <class F>
concept HoldsNone = requires(const F& f) {
    { f.isNone() } -> std::convertible_to<bool>;
};

template <class T>
class RecordFields {
  public:
    struct Field {
        std::string key;
        FieldRule rule;
        std::function<void(T&, const OrderedJson&)> read;
        std::function<OrderedJson(const T&)> write;
        std::function<bool(const T&)> finite;  // every number in the field is finite
        std::function<void(T&)> reset;         // back to the default record's value
    };
    template <class F>
    RecordFields& operator()(const char* key, F T::*member, FieldRule rule = {});
    // A member of a member, written under its own key among the record's own
    // (f("level", &Record::progress, &Progress::level)).
    template <class M, class F>
    RecordFields& operator()(const char* key, M T::*part, F M::*member, FieldRule rule = {});
    const std::vector<Field>& fields() const { return fields_; }
    // A field that reads as NaN or an infinity keeps its default (with a note).
    void RefuseNonFinite() { refuseNonFinite_ = true; }
    bool refusesNonFinite() const { return refuseNonFinite_; }
    const Field* Find(std::string_view key) const {
        auto it = places_.find(key);
        return it == places_.end() ? nullptr : &fields_[it->second];
    }
    // The place in fields() of the first field under the key, if any.
    const size_t* PlaceOf(std::string_view key) const {
        auto it = places_.find(key);
        return it == places_.end() ? nullptr : &it->second;
    }
    // Whether two fields share a key (each then reads the same value).
    bool repeatsKey() const { return repeatsKey_; }

  private:
    // `get` gives the field of a record, const or not.
    template <class F, class Get>
    RecordFields& Add(const char* key, FieldRule rule, Get get);
    std::vector<Field> fields_;
    OrderedMap<std::string, size_t> places_;  // each key's first field
    bool refuseNonFinite_ = false;
    bool repeatsKey_ = false;
};

template <class T>
concept Record = std::is_default_constructible_v<T> && requires(RecordFields<T>& f) {
    T::Fields(f);
};

template <class T>
const RecordFields<T>& RecordFieldsOf() {
    static const RecordFields<T> fields = [] {
        RecordFields<T> f;
        T::Fields(f);
        return f;
    }();
    return fields;
}

// Read(j, v) fills v or throws RecordError; Write(v) gives the JSON value.
template <class F, class = void>
struct JsonCodec;

template <>
struct JsonCodec<bool> {
    static void Read(const OrderedJson& j, bool& v) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer())
            v = j.get<int64_t>() != 0;
        else
            json_detail::Expected("true or false", j);
    }
    static OrderedJson Write(bool v) { return v; }
};

template <class F>
struct JsonCodec<F, std::enable_if_t<std::is_integral_v<F> && !std::is_same_v<F, bool>>> {
    static void Read(const OrderedJson& j, F& v) {
        int64_t out = 0;
        if (!json_detail::ReadInteger(j, std::numeric_limits<F>::min(),
                                      std::numeric_limits<F>::max(), out))
            json_detail::Expected(std::is_signed_v<F> && sizeof(F) == 4   ? "a 32-bit whole number"
                                  : std::is_signed_v<F> && sizeof(F) == 8 ? "a 64-bit whole number"
                                                                          : "a whole number",
                                  j);
        v = static_cast<F>(out);
    }
    static OrderedJson Write(F v) { return v; }
};

template <>
struct JsonCodec<float> {
    static void Read(const OrderedJson& j, float& v) {
        double d = json_detail::ReadNumber(j);
        if (std::isfinite(d) && std::abs(d) > std::numeric_limits<float>::max())
            json_detail::Expected("a number in the range of a 32-bit float", j);
        v = static_cast<float>(d);
    }
    static OrderedJson Write(float v) { return json_detail::WriteFloat(v); }
};

template <>
struct JsonCodec<double> {
    static void Read(const OrderedJson& j, double& v) { v = json_detail::ReadNumber(j); }
    static OrderedJson Write(double v) { return json_detail::WriteDouble(v); }
};

template <>
struct JsonCodec<std::string> {
    static void Read(const OrderedJson& j, std::string& v) {
        if (j.is_string())
            v = j.get<std::string>();
        else if (j.is_boolean())
            v = j.get<bool>() ? "True" : "False";
        else if (j.is_number())
            v = j.dump();
        else if (!j.is_null())
            json_detail::Expected("a text", j);
    }
    static OrderedJson Write(const std::string& v) { return v; }
};

template <class F>
struct JsonCodec<F, std::enable_if_t<std::is_enum_v<F>>> {
    using U = std::underlying_type_t<F>;
    static void Read(const OrderedJson& j, F& v) {
        U u{};
        JsonCodec<U>::Read(j, u);
        v = static_cast<F>(u);
    }
    static OrderedJson Write(F v) { return static_cast<U>(v); }
};

template <>
struct JsonCodec<DateTime> {
    static void Read(const OrderedJson& j, DateTime& v) {
        if (!j.is_string()) json_detail::Expected("an ISO 8601 date text", j);
        auto parsed = DateTime::ParseIso8601(j.get_ref<const std::string&>());
        if (!parsed) throw RecordError("", parsed.error());
        v = *parsed;
    }
    static OrderedJson Write(const DateTime& v) { return v.ToIso8601(); }
};

template <>
struct JsonCodec<OrderedJson> {
    static void Read(const OrderedJson& j, OrderedJson& v) { v = j; }
    static OrderedJson Write(const OrderedJson& v) { return v; }
};

template <class F>
struct JsonCodec<std::optional<F>> {
    static void Read(const OrderedJson& j, std::optional<F>& v) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        F value{};
        JsonCodec<F>::Read(j, value);
        v = std::move(value);
    }
    static OrderedJson Write(const std::optional<F>& v) {
        return v ? JsonCodec<F>::Write(*v) : OrderedJson(nullptr);
    }
};

// A shared collection: the pointee's form, or null when it holds none.
template <class T>
struct JsonCodec<Shared<T>> {
    static void Read(const OrderedJson& j, Shared<T>& v) {
        if (j.is_null()) {
            v.SetNone();
            return;
        }
        T value{};
        JsonCodec<T>::Read(j, value);
        v.Reset(std::move(value));
    }
    static OrderedJson Write(const Shared<T>& v) {
        return v ? JsonCodec<T>::Write(*v) : OrderedJson(nullptr);
    }
};

template <class E>
struct JsonCodec<std::vector<E>> {
    static void Read(const OrderedJson& j, std::vector<E>& v) {
        if (j.is_null()) return;
        if (!j.is_array()) json_detail::Expected("a list", j);
        std::vector<E> out;
        out.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            E e{};
            try {
                JsonCodec<E>::Read(j[i], e);
            } catch (RecordError& err) {
                json_detail::Prefix(err, "[" + std::to_string(i) + "]");
                throw;
            }
            out.push_back(std::move(e));
        }
        v = std::move(out);
    }
    static OrderedJson Write(const std::vector<E>& v) {
        OrderedJson a = OrderedJson::array();
        for (const auto& e : v) a.push_back(JsonCodec<E>::Write(e));
        return a;
    }
};

template <class K, class V>
struct JsonCodec<OrderedMap<K, V>> {
    static_assert(std::is_same_v<K, std::string> ||
                      (std::is_integral_v<K> && !std::is_same_v<K, bool>),
                  "map keys are texts or whole numbers");
    static void Read(const OrderedJson& j, OrderedMap<K, V>& v) {
        if (j.is_null()) return;
        if (!j.is_object()) json_detail::Expected("an object", j);
        OrderedMap<K, V> out;
        out.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it) {
            V value{};
            try {
                JsonCodec<V>::Read(it.value(), value);
            } catch (RecordError& err) {
                json_detail::Prefix(err, it.key());
                throw;
            }
            out[Key(it.key())] = std::move(value);
        }
        v = std::move(out);
    }
    static OrderedJson Write(const OrderedMap<K, V>& v) {
        OrderedJson o = OrderedJson::object();
        for (const auto& [k, e] : v) {
            if constexpr (std::is_same_v<K, std::string>)
                o[k] = JsonCodec<V>::Write(e);
            else
                o[std::to_string(k)] = JsonCodec<V>::Write(e);
        }
        return o;
    }

  private:
    static K Key(const std::string& key) {
        if constexpr (std::is_same_v<K, std::string>) {
            return key;
        } else {
            int64_t out = 0;
            if (!json_detail::ParseIntegerKey(key, std::numeric_limits<K>::min(),
                                              std::numeric_limits<K>::max(), out))
                throw RecordError(key, "expected a whole-number key");
            return static_cast<K>(out);
        }
    }
};

template <Record R>
struct JsonCodec<R> {
    static void Read(const OrderedJson& j, R& v) {
        if (j.is_null()) return;
        if (!j.is_object()) json_detail::Expected("an object", j);
        const RecordFields<R>& table = RecordFieldsOf<R>();
        const auto& fields = table.fields();
        const auto& members = j.get_ref<const OrderedJson::object_t&>();
        // Each field's value, found in one pass over the object: a search of the
        // object for every field would make reading a large record quadratic. The
        // fields are still read in the order of their list.
        std::vector<const OrderedJson*> found(fields.size(), nullptr);
        if (table.repeatsKey()) {
            for (size_t i = 0; i < fields.size(); ++i) {
                auto it = j.find(fields[i].key);
                if (it != j.end()) found[i] = &*it;
            }
        } else {
            for (const auto& [key, value] : members)
                if (const size_t* at = table.PlaceOf(key); at && !found[*at]) found[*at] = &value;
        }
        for (size_t i = 0; i < fields.size(); ++i) {
            const auto& field = fields[i];
            const OrderedJson* it = found[i];
            if (!it) continue;
            try {
                field.read(v, *it);
            } catch (RecordError& err) {
                json_detail::Prefix(err, field.key);
                throw;
            }
            if (table.refusesNonFinite() && !field.finite(v)) {
                json_detail::Note(field.key, json_detail::Describe(*it) +
                                                 " holds a number that is not finite; the "
                                                 "field keeps its default");
                field.reset(v);
            }
        }
    }
    static OrderedJson Write(const R& v) {
        OrderedJson o = OrderedJson::object();
        // The field list holds each key once: appended without the object's own
        // search for an equal key, which would make writing a record quadratic.
        auto& members = o.get_ref<OrderedJson::object_t&>();
        const auto& fields = RecordFieldsOf<R>().fields();
        members.reserve(fields.size());
        for (const auto& field : fields) members.emplace_back(field.key, field.write(v));
        return o;
    }
};

// GCC 12 warns falsely about the strings of a moved-from default record in reset and
// in RecordFromJson below.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <class T>
template <class F, class Get>
RecordFields<T>& RecordFields<T>::Add(const char* key, FieldRule rule, Get get) {
    auto reset = [get](T& r) {
        T fresh{};
        get(r) = std::move(get(fresh));
    };
    std::function<void(T&, const OrderedJson&)> read = [get, rule, reset, name = std::string(key)](
                                                           T& r, const OrderedJson& j) {
        F& field = get(r);
        if (rule.length > 0 && j.is_null()) {
            reset(r);
            return;
        }
        if (rule.badKeepsDefault) {
            try {
                JsonCodec<F>::Read(j, field);
            } catch (const RecordError& e) {
                reset(r);
                json_detail::Note(name, std::string(e.what()) + "; the default is kept");
                return;
            }
        } else {
            JsonCodec<F>::Read(j, field);
        }
        if constexpr (HoldsNone<F>)
            if (!rule.nullMeansNone && field.isNone()) field = F{};
        auto* list = json_detail::ListOf(field);
        if (rule.length == 0 || !list || list->size() == rule.length) return;
        using Entry = typename std::remove_pointer_t<decltype(list)>::value_type;
        std::string what = std::to_string(list->size()) + " entries where " +
                           std::to_string(rule.length) + " belong; ";
        if (list->size() > rule.length) {
            list->resize(rule.length);
            json_detail::Note(name, what + "the rest is dropped");
            return;
        }
        Entry pad{};
        if (rule.pad) JsonCodec<Entry>::Read(OrderedJson::parse(rule.pad), pad);
        list->resize(rule.length, pad);
        json_detail::Note(name, what + "padded with " + (rule.pad ? rule.pad : "new entries"));
    };
    auto write = [get](const T& r) { return JsonCodec<F>::Write(get(r)); };
    auto finite = [get](const T& r) { return json_detail::AllFinite(get(r)); };
    if (!places_.insert(key, fields_.size())) repeatsKey_ = true;
    fields_.push_back({key, rule, read, write, finite, reset});
    return *this;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <class T>
template <class F>
RecordFields<T>& RecordFields<T>::operator()(const char* key, F T::*member, FieldRule rule) {
    return Add<F>(key, rule, [member](auto& r) -> decltype(auto) { return (r.*member); });
}

template <class T>
template <class M, class F>
RecordFields<T>& RecordFields<T>::operator()(const char* key, M T::*part, F M::*member,
                                             FieldRule rule) {
    return Add<F>(key, rule,
                  [part, member](auto& r) -> decltype(auto) { return ((r.*part).*member); });
}

// Parsing without exceptions; the error says where the text went wrong.
Result<OrderedJson> ParseJson(std::string_view text);
// True for a blank text or the JSON literal null: no record, and no error either.
bool IsEmptyJson(std::string_view text);

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// notes, when given, receive what the reader mended ("key: what"), one a field.
template <Record T>
Result<T> RecordFromJson(const OrderedJson& j, std::vector<std::string>* notes = nullptr) {
    if (!j.is_object())
        return Result<T>::Fail("expected an object, got " + json_detail::Describe(j));
    json_detail::NotesScope scope(notes);
    Result<T> out{T{}};
    try {
        JsonCodec<T>::Read(j, *out);
    } catch (const RecordError& e) {
        return Result<T>::Fail(e.path.empty() ? e.what() : e.path + ": " + e.what());
    } catch (const std::exception& e) {
        return Result<T>::Fail(e.what());
    }
    return out;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

template <Record T>
Result<T> ReadRecord(std::string_view text, std::vector<std::string>* notes = nullptr) {
    auto j = ParseJson(text);
    if (!j) return Result<T>::Fail(j.error());
    return RecordFromJson<T>(*j, notes);
}

template <Record T>
OrderedJson RecordToJson(const T& record) {
    return JsonCodec<T>::Write(record);
}

// Compact by default; indent > 0 for a readable text. Invalid UTF-8 in a text
// field is written as U+FFFD rather than failing.
template <Record T>
std::string WriteRecord(const T& record, int indent = -1) {
    return json_detail::Dump(RecordToJson(record), indent);
}

}  // namespace engine
