#pragma once
// What the engine knows of a component type: its name, how to make and copy one,
// and the fields that scene files may set. A type describes its fields with
//   static void Describe(engine::TypeBuilder<MyType>& b);   // in the .cpp:
//   void MyType::Describe(engine::TypeBuilder<MyType>& b) { b.Field("speed", &MyType::speed); }
// and is made creatable from scene files by Components::Register<MyType>().
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/base/type_name.h"
#include "engine/scene/object.h"

namespace engine {

class Component;
class GameObject;
struct FieldContext;

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, FieldContext&)> read;
    std::function<nlohmann::json(const Component&)> write;
    // Visits every reference the field holds (for copies and late resolution).
    std::function<void(Component&, const std::function<void(RefBase&)>&)> visitRefs;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(std::string_view field) const {
        for (auto& f : fields)
            if (f.name == field) return &f;
        return nullptr;
    }
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    // Defined in engine/scene/fields.h.
    template <class F>
    TypeBuilder& Field(const char* name, F T::*member);

  private:
    TypeInfo& info_;
};

template <class T>
concept Describable = requires(TypeBuilder<T>& b) {
    T::Describe(b);
};

class Components {
  public:
    template <class T>
    static void Register();
    static void RegisterInfo(const TypeInfo* info);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Of(const Component& c);
    static void Remember(std::type_index type, const TypeInfo* info);
};

template <class T>
const TypeInfo& TypeInfoOf() {
    static const TypeInfo* info = [] {
        auto* i = new TypeInfo;
        i->name = std::string(TypeNameOf<T>());
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            i->create = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
            i->clone = [](const Component& c) {
                return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
            };
        if constexpr (Describable<T>) {
            TypeBuilder<T> b(*i);
            T::Describe(b);
        }
        Components::Remember(std::type_index(typeid(T)), i);
        return i;
    }();
    return *info;
}

template <class T>
void Components::Register() {
    RegisterInfo(&TypeInfoOf<T>());
}

}  // namespace engine
