#pragma once
// A scene bundle: one scene file with every file it includes, in one JSON document
//   {"scene": "MainScene.json", "files": {"MainScene.json": ..., "main/top.json": ...}}
// so that a scene delivered in a content package needs nothing from the scene folder.
#include <string>

#include "engine/base/result.h"

namespace engine {

// The bundle of the scene file at `scenePath` (named in the bundle by its file name),
// its includes read from `includeFolder` the way the scene loader resolves them: a
// node's "include", that file's own, and the children.
Result<std::string> WriteSceneBundle(const std::string& scenePath,
                                     const std::string& includeFolder);

}  // namespace engine
