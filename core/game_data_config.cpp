/*
 * Finds the three workbooks on disk and gives out their raw bytes as one shared, read-only config.
 * Load looks up each file separately, so a replacement folder may hold only some of them. Nothing
 * is parsed or reported here: a file that could not be read leaves its bytes and path empty, and
 * the caller decides what that means.
 */
#include "core/game_data_config.h"
#include "engine/base/asset_paths.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/settings.h"

namespace game {

namespace {

// The file's bytes and its path, from the replacement folder when it holds the file,
// else from the built one; nothing when neither does.
void ReadWorkbookFile(const std::string& name, std::string& bytes, std::string& path) {
    namespace fs = std::filesystem;
    const std::string replacement = engine::Settings::String("workbook_folder");
    for (const std::string& folder : {replacement, GameDataConfig::BuiltFolder()}) {
        if (folder.empty()) continue;
        const fs::path file = fs::path(folder) / name;
        std::error_code ec;
        // With the error code passed in, a missing folder gives false instead of an exception, and
        // the search moves on.
        if (!fs::is_regular_file(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in.is_open()) continue;
        std::ostringstream data;
        data << in.rdbuf();
        bytes = data.str();
        // An empty file still ends the search with its path set, which tells it from a missing
        // one.
        path = file.string();
        return;
    }
}

}  // namespace

std::string GameDataConfig::BuiltFolder() {
    return engine::BuiltAssets() + "/workbook";
}

std::shared_ptr<const GameDataConfig> GameDataConfig::Load() {
    auto config = std::make_shared<GameDataConfig>();
    ReadWorkbookFile("GameData.xlsx", config->GameData, config->gameDataPath);
    ReadWorkbookFile("GameData_fuli.xlsx", config->GameData_fuli, config->gameDataFuliPath);
    ReadWorkbookFile("ParamData.xlsx", config->ParamData, config->paramDataPath);
    return config;
}

}  // namespace game
