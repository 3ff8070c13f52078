#pragma once
// Scene fields of enum type that read either a name ("Radial360") or a number.
// Include after engine/scene/fields.h; specialise with
//   template <> struct FieldCodec<MyEnum> : NamedEnumCodec<MyEnum, kMyEnumNames> {};
#include <array>
#include <string>

#include "engine/scene/fields.h"

namespace engine {

template <class E, const auto& Names>
struct NamedEnumCodec {
    static void Read(const Json& j, E& v, FieldContext&) {
        if (j.is_number_integer()) {
            int i = j.get<int>();
            if (i < 0 || i >= static_cast<int>(Names.size()))
                throw FieldError("no such choice: " + j.dump());
            v = static_cast<E>(i);
            return;
        }
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            for (size_t i = 0; i < Names.size(); ++i)
                if (s == Names[i]) {
                    v = static_cast<E>(i);
                    return;
                }
        }
        std::string all;
        for (auto* n : Names) all += std::string(all.empty() ? "" : ", ") + n;
        throw FieldError("expected one of " + all + ", got " + j.dump());
    }
    static Json Write(const E& v) { return Names[static_cast<size_t>(v)]; }
    static void VisitRefs(E&, const std::function<void(RefBase&)>&) {}
};

}  // namespace engine
