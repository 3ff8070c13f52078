#pragma once
// The one line a call logs while its callee comes with a later part of the battle.
#include <string>

#include "engine/base/log.h"

namespace game {

inline void NotBuiltYet(const std::string& what) {
    engine::Log::Warning(what + ": not built yet");
}

}  // namespace game
