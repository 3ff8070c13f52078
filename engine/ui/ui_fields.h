#pragma once
// Scene-file codecs of the UI's own field types. Include in a .cpp that describes
// a UI element, after which Graphic::DescribeGraphic can be used.
#include "engine/scene/fields.h"
#include "engine/ui/graphic.h"
#include "engine/ui/named_enum.h"
#include "engine/ui/text_layout.h"

namespace engine {

// "material": {"_FillPhase": 0.5}
template <>
struct FieldCodec<Material> {
    static void Read(const Json& j, Material& v, FieldContext& ctx) {
        FieldCodec<OrderedMap<std::string, float>>::Read(j, v.floats, ctx);
    }
    static Json Write(const Material& v) {
        return FieldCodec<OrderedMap<std::string, float>>::Write(v.floats);
    }
    static void VisitRefs(Material&, const std::function<void(RefBase&)>&) {}
};

inline constexpr std::array<const char*, 9> kTextAnchorNames = {
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
template <>
struct FieldCodec<TextAnchor> : NamedEnumCodec<TextAnchor, kTextAnchorNames> {};

}  // namespace engine
