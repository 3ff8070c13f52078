#pragma once
// The configuration data asset: the complete bytes of the three workbook files.
// Read from the built asset folder; the setting "workbook_folder" names a folder
// whose files replace the built ones (a file it lacks still comes from the build).
#include <memory>
#include <string>

namespace game {

struct GameDataConfig {
    std::string GameData;       // a second game workbook, read by nothing
    std::string GameData_fuli;  // the game workbook that is loaded
    std::string ParamData;      // the alternate-package workbook (sheet "param")
    // Where each file came from, for error messages; empty when it was not found.
    std::string gameDataPath, gameDataFuliPath, paramDataPath;

    // The three files found by the rule above; a missing file gives empty bytes.
    static std::shared_ptr<const GameDataConfig> Load();
    // The folder the build puts the workbooks in.
    static std::string BuiltFolder();
};

}  // namespace game
