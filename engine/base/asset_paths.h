#pragma once
// Where the game's files are: the asset sources (scenes, settings, audio) and the
// assets the build makes from them (workbooks, clips). An installed game carries both
// in one "assets" folder beside its executable, so it runs wherever it is copied; a
// program without one (a build tree, the tests, the tools) falls back to the checkout's
// sources and its build's files. Only this file's .cpp knows those two paths, so a
// build in another folder reuses every other compiled file.
#include <string>

namespace engine {

struct AssetFolders {
    std::string source;
    std::string built;
};

// The folders of a program whose executable sits in exeFolder: "<exeFolder>/assets"
// for both when that folder exists, else the development folders.
AssetFolders FindAssetFolders(const std::string& exeFolder, const AssetFolders& development);

// This program's folders, looked up once.
const std::string& SourceAssets();
const std::string& BuiltAssets();

}  // namespace engine
