/*
 * Keeps the launcher's list of metadata files for the whole run. The first request reads it from
 * JSON, while Set replaces it directly; a Set before that first request means the file is never
 * read.
 */
#include "core/global_setting.h"

#include <optional>

#include "engine/base/asset_paths.h"
#include "engine/base/json_text.h"
#include "engine/base/log.h"
#include "engine/io/package_download.h"

namespace game {
namespace {

std::optional<AotConfig>& Current() {
    static std::optional<AotConfig> config;
    return config;
}

AotConfig Read() {
    AotConfig config;
    const std::string path = engine::SourceAssets() + "/data/GlobalSettings.json";
    auto text = engine::ReadFileFrom(path, 0);
    nlohmann::json doc;
    std::string error;
    if (!text) {
        engine::Log::Error("GlobalSettings: " + text.error());
    } else if (!engine::ParseJsonText(*text, doc, error)) {
        engine::Log::Error("GlobalSettings: " + path + ": " + error);
    } else if (auto aot = doc.find("m_AotConfig"); aot != doc.end() && aot->is_object()) {
        auto list = aot->find("AOTMetaAssemblies");
        if (list != aot->end() && list->is_array()) {
            // The defaults are dropped only once an array is found. A missing key therefore keeps
            // all three, an empty array gives an empty list, and ["a.dll", 3] gives just "a.dll".
            config.AOTMetaAssemblies.clear();
            for (const auto& name : *list)
                if (name.is_string()) config.AOTMetaAssemblies.push_back(name.get<std::string>());
        }
    }
    return config;
}

}  // namespace

const AotConfig& GlobalSetting::aotConfig() {
    // A failed read is cached too, so its error is logged once and the defaults stay until Set is
    // called.
    if (!Current()) Current() = Read();
    return *Current();
}

void GlobalSetting::Set(AotConfig config) {
    // Changes the object that earlier aotConfig references point to, so don't call it while
    // looping over the list.
    Current() = std::move(config);
}

const char* HotUpdateAbi() {
    // A build-time macro that the module's entry also compares against.
    return GAME_HOTUPDATE_ABI;
}

}  // namespace game
