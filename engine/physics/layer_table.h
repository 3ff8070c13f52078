#pragma once
// Engine internals: which pairs of layers meet in the trigger pass, and the scene
// files' "physics" section that sets them.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine::detail {

bool LayersMeet(int a, int b);
// Bit b set: the layer meets layer b. None for a layer outside 0 to 31.
uint32_t LayersMetBy(int layer);
// {"ignore": [[a, b], ...]} replaces the table; a malformed section is reported
// and changes nothing.
void ReadPhysicsSection(const nlohmann::json& section, const std::string& file);

}  // namespace engine::detail
