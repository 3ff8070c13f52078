/*
 * Runs the launcher's start sequence: settings become delivery folders, the content package is
 * initialised for the play mode, and in modes 2 and 3 a routine goes through version, manifest and
 * download before loadDll->Init() takes over. In those modes a failed step calls OpenFailPop and
 * ends the routine, so the code package's step is reached only after success. Awake has to run
 * before Start, which builds the folders from the values Awake read. The widget functions stand
 * outside the class and take the widget as an argument, so another download can use them.
 */
#include "core/load_assets.h"

#include "core/file_offset_decryption.h"
#include "core/game_start_manager.h"
#include "core/launcher_folders.h"
#include "core/load_dll.h"
#include "core/ta_manager.h"
#include "core/ui_nodes.h"
#include "engine/base/log.h"
#include "engine/io/settings.h"
#include "engine/ui/image.h"
#include "online/service_address.h"

namespace game {

std::string UpdatePublicKey() {
    return engine::Settings::String("update_public_key");
}

void SetWidget(const engine::Ref<engine::GameObject>& widget, const std::string& label,
               float fill) {
    if (!widget) return;
    ui::SetLabel(widget->Find("percent"), label);
    if (engine::GameObject* bar = widget->Find("fill"))
        if (auto* image = bar->GetComponent<engine::Image>()) image->fillAmount = fill;
}

// The callbacks capture the widget handle by value, so they do not depend on the caller's variable
// when the download runs later. A failure is logged and shown here, while OpenFailPop is left to
// the routine that awaits the download.
engine::DownloadEvents DownloadEventsFor(const engine::Ref<engine::GameObject>& widget,
                                         bool codePackage) {
    engine::DownloadEvents e;
    e.started = [codePackage](const std::string&, uint64_t bytes) {
        engine::Log::Info(std::string(codePackage ? "开始下载dll:" : "开始下载资源:") +
                          std::to_string(bytes));
    };
    e.progress = [widget, codePackage](int, int, uint64_t totalBytes, uint64_t doneBytes) {
        if (!widget) return;
        // A total of 0 counts as complete and avoids the division; 512 of 2048 bytes give 0.25.
        float fill = totalBytes ? static_cast<float>(static_cast<double>(doneBytes) /
                                                     static_cast<double>(totalBytes))
                                : 1.f;
        SetWidget(widget, DownloadProgressText(doneBytes, totalBytes, codePackage), fill);
    };
    e.failed = [widget, codePackage](const std::string&, const std::string& error) {
        engine::Log::Error(std::string(codePackage ? "dll下载失败：" : "资源下载失败：") + error);
        if (widget) ui::SetLabel(widget->Find("percent"), "资源下载失败");
    };
    e.finished = [codePackage](bool ok) {
        engine::Log::Info(std::string(codePackage ? "dll下载完成:" : "资源下载完成:") +
                          (ok ? "True" : "False"));
    };
    return e;
}

void LoadAssets::Awake() {
    mode = engine::Settings::Int("play_mode", mode);
    // Unrecognised text gives -1, for which BuildFolders returns empty folders.
    version = ChannelOfSetting(engine::Settings::String("channel", "online"));
    cdnVersion = engine::Settings::String("cdn_version", cdnVersion);
    // A configured prefix has to bring its own final slash, as the fallback below does.
    uosIP = engine::Settings::String("content_delivery_url");
    // Left empty: the local services serve the delivery folders.
    if (uosIP.empty()) uosIP = ServiceBase("content_delivery_url") + "/cdn/";
}

void LoadAssets::Start() {
    LauncherFolders folders = BuildFolders(uosIP, cdnVersion, version);
    androidHostServer = folders.assetAndroid;
    webHostServer = folders.assetWeb;
    // InitIe uses loadDll, checkText and loadFillTrans, so they are looked up before it is
    // started.
    loadDll = LoadDll::Instance();
    checkText = engine::Find("Canvas/percent");
    if (!loadFillTrans) loadFillTrans = engine::Find("Canvas/loadFillTrans");
    StartRoutine(InitIe(), "Init");
    // The second analytics service's start is the one step whose error is passed over.
    TAManager::StartSecondService();
}

void LoadAssets::SetCheckText(const std::string& text) {
    if (!checkText) return;
    checkText->SetActive(true);
    ui::SetLabel(checkText.get(), text);
}

void LoadAssets::OpenFailPop() {
    GameStartManager::Instance()->LoadFail();
}

// Started by Start and again after a successful PreDownloadIe. Modes 0 and 1 go straight to the
// code package.
engine::Routine LoadAssets::InitIe() {
    engine::ContentPackage& pkg = engine::ContentPackages::Create(pkgName);
    engine::ContentPackages::SetDefault(pkgName);
    engine::PackageInit init{.mode = static_cast<engine::PlayMode>(mode),
                             .remote = {},
                             .publicKey = UpdatePublicKey(),
                             .decryption = nullptr};
    if (mode == 0 || mode == 1) {
        pkg.Initialize(init);  // the result is not looked at in these modes
        if (mode == 0 && loadFillTrans) loadFillTrans->SetActive(true);
        loadDll->Init();
        co_return;
    }
    if (mode != 2 && mode != 3) {
        engine::Log::Error("资源包初始化失败：unknown play mode " + std::to_string(mode));
        OpenFailPop();
        co_return;
    }
    // The check above leaves modes 2 and 3, so a two-way choice is enough.
    const std::string& folder = mode == 2 ? androidHostServer : webHostServer;
    init.remote = {folder, folder};
    if (mode == 2) init.decryption = std::make_shared<FileOffsetDecryption>();
    auto ready = pkg.Initialize(init);
    if (!ready) {
        engine::Log::Error("资源包初始化失败：" + ready.error());
        if (mode == 3) SetCheckText("资源初始化失败:" + ready.error());
        OpenFailPop();
        co_return;
    }
    engine::Log::Info("资源包初始化成功！");
    if (mode == 3) SetCheckText("资源初始化成功");

    // Hides the member version, the channel. It starts as a failure and is filled through the
    // argument, so a request that ends without a value counts as failed.
    engine::Result<std::string> version = engine::Result<std::string>::Fail("");
    co_await pkg.RequestPackageVersion(60, version);
    if (!version) {
        engine::Log::Error(version.error());
        SetCheckText("版本号检查失败:" + version.error());
        OpenFailPop();
        co_return;
    }
    engine::Log::Info("Updated package Version : " + *version);
    SetCheckText("版本号检查成功");

    engine::Result<bool> manifest = engine::Result<bool>::Fail("");
    co_await pkg.UpdatePackageManifest(*version, 60, manifest);
    if (!manifest) {
        SetCheckText("更新列表检查失败:" + manifest.error());
        OpenFailPop();
        co_return;
    }
    engine::Log::Info("开始下载资源");
    SetCheckText("更新列表检查成功,开始下载资源");

    // The callbacks fire only once the download begins.
    auto downloader = pkg.CreateDownloader({.parallel = 20, .retries = 5, .timeoutSeconds = 60},
                                           DownloadEventsFor(loadFillTrans, false));
    if (loadFillTrans) loadFillTrans->SetActive(true);
    if (checkText) checkText->SetActive(false);
    // With nothing to fetch, Run is skipped and the bar is set to full by hand.
    if (downloader->TotalDownloadCount() == 0) {
        engine::Log::Info("没有资源需要更新");
        SetWidget(loadFillTrans, "检查资源更新中...", 1);
        loadDll->Init();
        co_return;
    }
    co_await downloader->Run();
    if (!downloader->succeeded()) {
        engine::Log::Info("下载资源失败");
        // Also brings back the status line that was hidden before the download.
        SetCheckText("下载资源失败");
        OpenFailPop();
        co_return;
    }
    engine::Log::Info("下载资源成功");
    loadDll->Init();
}

void LoadAssets::PreDownload() {
    StartRoutine(PreDownloadIe(), "PreDownload");
}

engine::Routine LoadAssets::PreDownloadIe() {
    // Without a package the preload list stays empty and the routine ends below, before pkg is
    // used again.
    engine::ContentPackage* pkg = engine::ContentPackages::Find(pkgName);
    std::vector<engine::PackageFile> preload;
    if (pkg)
        for (const auto& f : pkg->FilesToDownload())
            if (f.HasTag("preload")) preload.push_back(f);
    if (preload.empty()) {
        engine::Log::Info("没有预下载资源");
        co_return;
    }
    uint64_t bytes = 0;
    for (const auto& f : preload) bytes += f.size;
    engine::Log::Info("预下载数量:" + std::to_string(preload.size()));
    engine::Log::Info("预下载大小:" + std::to_string(bytes));
    auto downloader =
        pkg->CreateDownloaderFor(preload, {.parallel = 10, .retries = 3, .timeoutSeconds = 60},
                                 DownloadEventsFor(loadFillTrans, false));
    co_await downloader->Run();
    if (!downloader->succeeded()) {
        engine::Log::Info("预下载资源失败");
        OpenFailPop();
        co_return;
    }
    engine::Log::Info("预下载资源成功");
    // Goes through the whole sequence, so the version and manifest are requested anew in modes 2
    // and 3.
    StartRoutine(InitIe(), "Init");
}

}  // namespace game
