#pragma once
// The unqualified name of a type, as the compiler spells it ("BattleManager").
#include <string>
#include <string_view>

namespace engine {

template <class T>
std::string_view TypeNameOf() {
    static const std::string name = [] {
        std::string_view f = __PRETTY_FUNCTION__;
        auto start = f.find("T = ") + 4;
        auto end = f.find_first_of(";]", start);
        std::string_view full = f.substr(start, end - start);
        auto colon = full.rfind("::");
        if (colon != std::string_view::npos) full = full.substr(colon + 2);
        return std::string(full);
    }();
    return name;
}

}  // namespace engine
