#pragma once
// Loading the code module "HotUpdate" from its bytes. The bytes are the ones already
// checked against the signed manifest, and exactly those are loaded: they go into an
// anonymous, sealed memory file that the dynamic loader opens, so no file on disk can
// be swapped in between. The module links no engine of its own: it binds to the
// executable's. Its entry refuses an executable of another ABI; a module that does
// not load, has no entry or refuses is closed again and changes nothing.
#include <string>

#include "engine/base/result.h"

namespace game {

// true once the module's game is the one in use; a module with these bytes that is
// already loaded is not loaded again, its entry is called again.
engine::Result<bool> LoadHotUpdateModule(const std::string& bytes);

}  // namespace game
