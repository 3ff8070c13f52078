#include "engine/base/asset_paths.h"

namespace engine {

const std::string& SourceAssets() {
    static const std::string path = GAME_SOURCE_ASSETS;
    return path;
}

const std::string& BuiltAssets() {
    static const std::string path = GAME_BUILT_ASSETS;
    return path;
}

}  // namespace engine
