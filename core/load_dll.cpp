/*
 * Initializes the package named by pkgName, downloads what has changed in it and hands over to
 * GameStartManager. Init starts the coroutine InitIe, which copies its settings from LoadAssets,
 * so that object must hold its final values by then. Modes 0 and 1 go straight to GameStart; the
 * others ask for a version, a manifest and the files in that order, and a failed step ends in
 * OpenFailPop.
 */
#include "core/load_dll.h"

#include "core/game_start_manager.h"
#include "core/launcher_folders.h"
#include "core/load_assets.h"
#include "engine/base/log.h"
#include "engine/io/content_package.h"
#include "engine/scene/fields.h"

namespace game {

void LoadDll::Describe(engine::TypeBuilder<LoadDll>& b) {
    b.Field("loadFillTrans", &LoadDll::loadFillTrans);
}

void LoadDll::Init() {
    StartRoutine(InitIe(), "InitIe");
}

void LoadDll::OpenFailPop() {
    GameStartManager::Instance()->LoadFail();
}

engine::Routine LoadDll::InitIe() {
    LoadAssets* assets = LoadAssets::Instance();
    LauncherFolders folders = BuildFolders(LoadAssets::uosIP, assets->cdnVersion, assets->version);
    androidHostServer = folders.codeAndroid;
    webHostServer = folders.codeWeb;
    mode = assets->mode;
    version = assets->version;
    checkText = assets->checkText;
    auto setCheck = [assets](const std::string& text) { assets->SetCheckText(text); };

    engine::ContentPackage& pkg = engine::ContentPackages::Create(pkgName);
    engine::PackageInit init{.mode = static_cast<engine::PlayMode>(mode),
                             .remote = {},
                             .publicKey = UpdatePublicKey(),
                             .decryption = nullptr};
    // These modes run without a remote folder, so init.remote stays empty and no version, manifest
    // or download step follows.
    if (mode == 0 || mode == 1) {
        pkg.Initialize(init);
        GameStart();
        co_return;
    }
    // Mode 2 takes the Android folder and the remaining modes the web one; the same folder fills
    // both entries of remote.
    const std::string& folder = mode == 2 ? androidHostServer : webHostServer;
    init.remote = {folder, folder};
    auto ready = pkg.Initialize(init);
    if (!ready) {
        engine::Log::Error("dll包初始化失败：" + ready.error());
        if (mode == 3) setCheck("dll包初始化失败:" + ready.error());
        OpenFailPop();
        co_return;
    }
    engine::Log::Info("dll包初始化成功！");

    // Hides the member version from here on: this is the text requested from the package, not the
    // number copied from assets. It starts as a failure, so a request that leaves it untouched
    // counts as failed.
    engine::Result<std::string> version = engine::Result<std::string>::Fail("");
    co_await pkg.RequestPackageVersion(60, version);
    if (!version) {
        engine::Log::Error(version.error());
        setCheck("dll版本号检查失败:" + version.error());
        OpenFailPop();
        co_return;
    }
    engine::Log::Info("Updated package Version : " + *version);

    engine::Result<bool> manifest = engine::Result<bool>::Fail("");
    co_await pkg.UpdatePackageManifest(*version, 60, manifest);
    if (!manifest) {
        setCheck("dll更新列表检查失败:" + manifest.error());
        OpenFailPop();
        co_return;
    }
    engine::Log::Info("开始下载dll");

    // Has to come before both GameStart calls below, which refuse to go on without the widget in
    // these modes.
    loadFillTrans = assets->loadFillTrans;
    auto downloader = pkg.CreateDownloader({.parallel = 10, .retries = 3, .timeoutSeconds = 60},
                                           DownloadEventsFor(loadFillTrans, true));
    if (downloader->TotalDownloadCount() == 0) {
        engine::Log::Info("没有dll需要更新");
        GameStart();
        co_return;
    }
    co_await downloader->Run();
    if (!downloader->succeeded()) {
        engine::Log::Info("下载dll失败");
        setCheck("dll下载失败");
        OpenFailPop();
        co_return;
    }
    engine::Log::Info("下载dll成功");
    GameStart();
}

void LoadDll::GameStart() {
    // Every mode but editor simulation reports the end on the download widget.
    if (mode != 0) {
        if (!loadFillTrans) {
            engine::Log::Error("LoadDll.GameStart: the launcher has no download widget");
            OpenFailPop();
            return;
        }
        SetWidget(loadFillTrans, "资源下载完成", 1);
    }
    GameStartManager::Instance()->EnterGame();
}

}  // namespace game
