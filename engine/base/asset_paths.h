#pragma once
// Where the game's files are: the asset sources in the checkout and the assets the
// build makes from them. Only one file knows the paths, so a build in another
// folder reuses every other compiled file.
#include <string>

namespace engine {

const std::string& SourceAssets();
const std::string& BuiltAssets();

}  // namespace engine
