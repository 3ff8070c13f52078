#include "engine/scene/type_info.h"

#include <map>
#include <unordered_map>

#include "engine/scene/component.h"

namespace engine {
namespace {
std::map<std::string, const TypeInfo*, std::less<>>& ByName() {
    static std::map<std::string, const TypeInfo*, std::less<>> m;
    return m;
}
std::unordered_map<std::type_index, const TypeInfo*>& ByType() {
    static std::unordered_map<std::type_index, const TypeInfo*> m;
    return m;
}
}  // namespace

void Components::RegisterInfo(const TypeInfo* info) {
    ByName()[info->name] = info;
}

const TypeInfo* Components::Find(std::string_view name) {
    auto it = ByName().find(name);
    return it == ByName().end() ? nullptr : it->second;
}

const TypeInfo* Components::Of(const Component& c) {
    auto it = ByType().find(std::type_index(typeid(c)));
    return it == ByType().end() ? nullptr : it->second;
}

void Components::Remember(std::type_index type, const TypeInfo* info) {
    ByType()[type] = info;
}

}  // namespace engine
