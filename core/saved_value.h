#pragma once
// A value copied from the record is checked against what the tables allow: outside
// lo..hi it becomes the nearest end, with a warning that names it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/base/log.h"

namespace game {

inline void ClampSaved(int32_t& value, int32_t lo, int32_t hi, const char* name) {
    if (hi < lo || (value >= lo && value <= hi)) return;
    const int32_t kept = std::clamp(value, lo, hi);
    engine::Log::Warning("存档读取: " + std::string(name) + " = " + std::to_string(value) +
                         " 不在 " + std::to_string(lo) + " 到 " + std::to_string(hi) +
                         " 之间，改为 " + std::to_string(kept));
    value = kept;
}

}  // namespace game
