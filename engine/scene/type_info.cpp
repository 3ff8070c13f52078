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
    const TypeInfo*& slot = ByName()[info->name];
    // The latest registration of a name is the one in use, for scene files and for
    // copies alike: a code module loaded later registers its own copy of the game's
    // types, and the copies of objects follow it.
    if (slot && slot != info)
        for (auto& [type, known] : ByType())
            if (known == slot) known = info;
    slot = info;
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
