#pragma once
// The built-in data asset "GlobalSettings": the metadata files the launcher supplies
// before the code module loads.
#include <string>
#include <vector>

namespace game {

struct AotConfig {
    std::vector<std::string> AOTMetaAssemblies = {"mscorlib.dll", "System.dll", "System.Core.dll"};
};

class GlobalSetting {
  public:
    // Read from the assets' "data/GlobalSettings.json" on first use; a file that is
    // missing or malformed leaves the defaults, with an error in the log.
    static const AotConfig& aotConfig();
    static void Set(AotConfig config);
};

// The code module's ABI descriptor this executable was built with.
const char* HotUpdateAbi();

}  // namespace game
