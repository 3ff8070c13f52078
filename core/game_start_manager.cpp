#include "core/game_start_manager.h"

#include "core/game_host.h"
#include "core/global_setting.h"
#include "core/hot_update_module.h"
#include "core/load_assets.h"
#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "engine/io/content_package.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_load_events.h"

namespace game {
namespace {

// The runtime's answer to a metadata file: 0 when it describes this executable's
// ABI, 1 when it describes another.
int SupplementMetadata(const std::string& bytes) {
    std::string first = bytes.substr(0, bytes.find('\n'));
    return first == HotUpdateAbi() ? 0 : 1;
}

}  // namespace

void GameStartManager::EnterGame() {
    StartRoutine(EnterGameIe(), "EnterGame");
}

engine::Routine GameStartManager::EnterGameIe() {
    resPkgName = "DefaultPackage";
    dllPkgName = "dllPackage";
    engine::ContentPackage* code = engine::ContentPackages::Find(dllPkgName);
    if (LoadAssets::Instance()->mode == 0) {
        // Editor simulation: the game linked into the executable.
        GameHost::UseLinkedIn();
        hotUpdateAss = true;
    } else {
        engine::Log::Info("开始补充元数据");
        for (const std::string& name : GlobalSetting::aotConfig().AOTMetaAssemblies) {
            engine::Log::Info("aotMeta:" + name);
            auto bytes = code ? code->LoadRawFile("dll_" + name)
                              : engine::Result<std::string>::Fail("no code package");
            if (!bytes) {
                // An unreadable file stops the start here, as a runtime error would.
                engine::Log::Error("dll_" + name + ": " + bytes.error());
                co_return;
            }
            engine::Log::Info("LoadMetadataForAOTAssembly:" + name +
                              ". ret:" + std::to_string(SupplementMetadata(*bytes)));
        }
        engine::Log::Info("开始补充元数据完成");
        engine::Log::Info("开始加载热更dll");
        auto module = code ? code->LoadRawFile("dll_HotUpdate.dll")
                           : engine::Result<std::string>::Fail("no code package");
        if (!module) {
            engine::Log::Error("dll_HotUpdate.dll: " + module.error());
            co_return;
        }
        // The very bytes checked against the signed manifest are the ones loaded.
        auto loaded = LoadHotUpdateModule(*module);
        if (!loaded) {
            // A module that does not load stops the start here, as a runtime error would.
            engine::Log::Error("dll_HotUpdate.dll: " + loaded.error());
            co_return;
        }
        hotUpdateAss = true;
        engine::Log::Info("加载热更dll完成");
    }
    engine::Clock::UnbiasedNow();
    co_await GameStart();
}

engine::Routine GameStartManager::GameStart() {
    engine::Log::Info("进入游戏成功");
    const engine::ContentPackage* assets = engine::ContentPackages::Find(resPkgName);
    if (!assets) {
        engine::Log::Error("Scenes_LoadScene: there is no package " + resPkgName);
        co_return;
    }
    // From here on every scene comes out of the asset package, the loading scene first.
    assets->ServeScenes();
    auto load = engine::SceneManager::LoadSceneAsync("Scenes_LoadScene");
    // The launcher's objects go with its scene as the loading scene replaces it: the
    // load itself reports its end.
    engine::WhenSceneLoaded(load, [](const engine::AsyncLoad& done) {
        engine::Log::Info("Scene name is " + (done.scene ? done.scene->name : done.name));
    });
    co_return;
}

void GameStartManager::LoadFail() {
    if (inFail) return;
    inFail = true;
    engine::Log::Info("进入游戏失败");
}

}  // namespace game
