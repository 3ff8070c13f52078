/*
 * Gives each supported member type a codec with three jobs: reading it from JSON, writing it back
 * and visiting the references inside it. TypeBuilder::Field binds the codec to a member and stores
 * it as closures over a plain Component, so their callers need not know the concrete type. Lists
 * and maps recurse into their elements' codecs. A reference is not looked up while reading: it
 * goes to FieldContext::deferRef and is filled in later.
 */
#pragma once
// How component fields are read from scene files, written for inspection and
// searched for references. Include this where a type's Describe is defined.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/base/ordered_map.h"
#include "engine/scene/game_object.h"
#include "engine/scene/type_info.h"

namespace engine {

using Json = nlohmann::json;

// The message quotes the offending JSON but not the field's name, which the codecs don't know.
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Scene loading hands references over for resolution once every object exists.
struct FieldContext {
    GameObject* self = nullptr;
    // assign() returns false when the object lacks what the field wants.
    std::function<void(const std::string& path, std::function<bool(GameObject*)> assign)> deferRef;
};

// Declared without a body, so registering a field of an unsupported type fails to compile. The
// second parameter carries the enable_if conditions below.
template <class F, class = void>
struct FieldCodec;

// A fraction read into an integer field is cut off: 2.7 becomes 2.
template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_arithmetic_v<F> && !std::is_same_v<F, bool>>> {
    static void Read(const Json& j, F& v, FieldContext&) {
        if (!j.is_number()) throw FieldError("expected a number, got " + j.dump());
        v = j.get<F>();
    }
    static Json Write(const F& v) { return v; }
    static void VisitRefs(F&, const std::function<void(RefBase&)>&) {}
};

// Whole numbers such as 0 and 1 are taken as false and true; 1.0 is a float to the JSON library
// and is refused.
template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& v, FieldContext&) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer())
            v = j.get<int>() != 0;
        else
            throw FieldError("expected true or false, got " + j.dump());
    }
    static Json Write(const bool& v) { return v; }
    static void VisitRefs(bool&, const std::function<void(RefBase&)>&) {}
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& v, FieldContext&) {
        if (!j.is_string()) throw FieldError("expected a text, got " + j.dump());
        v = j.get<std::string>();
    }
    static Json Write(const std::string& v) { return v; }
    static void VisitRefs(std::string&, const std::function<void(RefBase&)>&) {}
};

// Checks one element at a time, so [1, "a"] ends in a FieldError like other bad input, not in the
// JSON library's own exception.
inline float JsonFloat(const Json& j) {
    if (!j.is_number()) throw FieldError("expected a number, got " + j.dump());
    return j.get<float>();
}

template <>
struct FieldCodec<Vec2> {
    static void Read(const Json& j, Vec2& v, FieldContext&) {
        if (!j.is_array() || j.size() != 2) throw FieldError("expected [x, y], got " + j.dump());
        v = {JsonFloat(j[0]), JsonFloat(j[1])};
    }
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void VisitRefs(Vec2&, const std::function<void(RefBase&)>&) {}
};

// z may be left out: [3, 4] reads as (3, 4, 0). Writing gives all three.
template <>
struct FieldCodec<Vec3> {
    static void Read(const Json& j, Vec3& v, FieldContext&) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 2))
            throw FieldError("expected [x, y, z], got " + j.dump());
        v = {JsonFloat(j[0]), JsonFloat(j[1]), j.size() == 3 ? JsonFloat(j[2]) : 0.f};
    }
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void VisitRefs(Vec3&, const std::function<void(RefBase&)>&) {}
};

// Without a fourth number alpha is 1. Writing gives four numbers, so a colour read from text
// doesn't come back as text.
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& v, FieldContext&) {
        if (j.is_string()) {
            if (!Color::Parse(j.get<std::string>().c_str(), v))
                throw FieldError("expected #RRGGBB or #RRGGBBAA, got " + j.dump());
            return;
        }
        if (!j.is_array() || (j.size() != 3 && j.size() != 4))
            throw FieldError("expected a colour, got " + j.dump());
        v = {JsonFloat(j[0]), JsonFloat(j[1]), JsonFloat(j[2]),
             j.size() == 4 ? JsonFloat(j[3]) : 1.f};
    }
    static Json Write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void VisitRefs(Color&, const std::function<void(RefBase&)>&) {}
};

// {"ref": "Canvas/Pop/SettlePop"}: from the scene roots; "./a/b" below the object
// that holds the component, "../a" from its parent. null leaves the field empty.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, FieldContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
            throw FieldError("expected {\"ref\": \"path\"}, got " + j.dump());
        // The address outlives this call: the field must not move or go away until the reference
        // is resolved.
        Ref<T>* target = &v;
        ctx.deferRef(j["ref"].get<std::string>(), [target](GameObject* obj) {
            if constexpr (std::is_same_v<T, GameObject>) {
                *target = obj;
                return true;
            } else {
                // Without a matching component the field ends up null and the false result tells
                // the caller so.
                T* c = obj->GetComponent<T>();
                *target = c;
                return c != nullptr;
            }
        });
    }
    // Writes the full path from the root even when a relative one was read. Siblings of the same
    // name share a path, so the text can't tell them apart.
    static Json Write(const Ref<T>& v) {
        T* p = v.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return Json{{"ref", p->Path()}};
        else
            return Json{{"ref", p->gameObject()->Path()}};
    }
    static void VisitRefs(Ref<T>& v, const std::function<void(RefBase&)>& fn) { fn(v); }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static void Read(const Json& j, std::vector<E>& v, FieldContext& ctx) {
        if (!j.is_array()) throw FieldError("expected a list, got " + j.dump());
        v.clear();
        // Sized before the first element is read: a reference element hands out its address, which
        // later growth would invalidate. The clear before it keeps old values out of the new
        // elements.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<E>::Read(j[i], v[i], ctx);
    }
    static Json Write(const std::vector<E>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldCodec<E>::Write(e));
        return a;
    }
    static void VisitRefs(std::vector<E>& v, const std::function<void(RefBase&)>& fn) {
        for (auto& e : v) FieldCodec<E>::VisitRefs(e, fn);
    }
};

template <class V>
struct FieldCodec<OrderedMap<std::string, V>> {
    static void Read(const Json& j, OrderedMap<std::string, V>& v, FieldContext& ctx) {
        if (!j.is_object()) throw FieldError("expected an object, got " + j.dump());
        v.clear();
        // The JSON library iterates objects by sorted key, so entries are added in that order, not
        // the file's.
        for (auto it = j.begin(); it != j.end(); ++it)
            FieldCodec<V>::Read(it.value(), v[it.key()], ctx);
    }
    static Json Write(const OrderedMap<std::string, V>& v) {
        Json o = Json::object();
        for (auto& [k, e] : v) o[k] = FieldCodec<V>::Write(e);
        return o;
    }
    static void VisitRefs(OrderedMap<std::string, V>& v, const std::function<void(RefBase&)>& fn) {
        for (auto& [k, e] : v) FieldCodec<V>::VisitRefs(e, fn);
    }
};

// Kept as a number; a value that matches no enumerator is accepted as it is.
template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_enum_v<F>>> {
    static void Read(const Json& j, F& v, FieldContext&) {
        if (!j.is_number_integer()) throw FieldError("expected a whole number, got " + j.dump());
        v = static_cast<F>(j.get<int>());
    }
    static Json Write(const F& v) { return static_cast<int>(v); }
    static void VisitRefs(F&, const std::function<void(RefBase&)>&) {}
};

// The closures hold only the pointer to member, so one FieldInfo serves all instances of T. Their
// casts are unchecked: the component passed in must be a T. Returns the builder so that calls can
// be chained.
template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::Field(const char* name, F T::*member) {
    FieldInfo f;
    f.name = name;
    f.read = [member](Component& c, const Json& j, FieldContext& ctx) {
        FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
    };
    f.write = [member](const Component& c) {
        return FieldCodec<F>::Write(static_cast<const T&>(c).*member);
    };
    f.visitRefs = [member](Component& c, const std::function<void(RefBase&)>& fn) {
        FieldCodec<F>::VisitRefs(static_cast<T&>(c).*member, fn);
    };
    info_.fields.push_back(std::move(f));
    return *this;
}

}  // namespace engine
