/*
 * Picks the asset folders on first use and keeps them for the whole run, so the returned
 * references stay valid and a folder created later is not noticed.
 */
#include "engine/base/asset_paths.h"

#include <filesystem>
#include <system_error>

namespace engine {
namespace {

std::string ExecutableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

const AssetFolders& Folders() {
    static const AssetFolders folders =
        FindAssetFolders(ExecutableFolder(), {GAME_SOURCE_ASSETS, GAME_BUILT_ASSETS});
    return folders;
}

}  // namespace

AssetFolders FindAssetFolders(const std::string& exeFolder, const AssetFolders& development) {
    // An empty folder means the executable's path could not be read. Joining it would give a
    // relative "assets", which depends on the working directory.
    if (!exeFolder.empty()) {
        std::error_code ec;
        std::filesystem::path installed = std::filesystem::path(exeFolder) / "assets";
        if (std::filesystem::is_directory(installed, ec))
            return {installed.string(), installed.string()};
    }
    return development;
}

const std::string& SourceAssets() {
    return Folders().source;
}

const std::string& BuiltAssets() {
    return Folders().built;
}

}  // namespace engine
