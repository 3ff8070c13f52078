#pragma once
// The unqualified name of a type, as the compiler spells it ("BattleManager").
#include <string>
#include <string_view>

namespace engine {

namespace detail {
inline std::string ShortTypeName(std::string_view pretty) {
    // GCC: "... [with T = ns::Name; ...]"; clang: "... [T = ns::Name]".
    auto start = pretty.find("T = ");
    if (start == std::string_view::npos) return std::string(pretty);
    start += 4;
    auto end = pretty.find_first_of(";]", start);
    std::string_view full = pretty.substr(start, end - start);
    auto colon = full.rfind("::");
    if (colon != std::string_view::npos) full = full.substr(colon + 2);
    return std::string(full);
}
}  // namespace detail

template <class T>
std::string_view TypeNameOf() {
    static const std::string name = detail::ShortTypeName(__PRETTY_FUNCTION__);
    return name;
}

}  // namespace engine
