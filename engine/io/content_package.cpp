/*
 * Keeps the named packages and reads their files, each checked against the signed manifest.
 * Initialize comes first, since it stores the key and the delivery folder that the other steps
 * use. A remote package then asks for the version, takes that version's manifest and downloads
 * what is missing; these steps meet in `manifest_`, which decides what can be loaded. LoadRawFile
 * and FilesToDownload both go through ReadChecked, so they agree on what counts as a good copy.
 * Scenes are built from files loaded this way, except in editor simulation, which reads the scene
 * folder directly.
 */
#include "engine/io/content_package.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/base/asset_paths.h"
#include "engine/io/digest.h"
#include "engine/io/user_data.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {

// The map owns the packages through pointers, so a package's address stays the same as others are
// added. The default is kept as a name, so it cannot dangle after a clear.
struct Registry {
    std::map<std::string, std::unique_ptr<ContentPackage>> packages;
    std::string defaultName;
};

// Built on first use, so it is ready even when called while other files' static objects are being
// set up.
Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

ContentPackage::ContentPackage(std::string name) : name_(std::move(name)) {}

std::string ContentPackage::BuiltinFolder() const {
    return BuiltAssets() + "/packages/" + name_;
}

std::string ContentPackage::CacheFolder() const {
    return UserData::Folder() + "/cache/" + name_;
}

// Uses the key from `init_`, so Initialize must have stored it. The size limit keeps
// ManifestCheck's default of 1 << 30 bytes a file.
ManifestCheck ContentPackage::CheckFor(const std::string& version) const {
    return {.package = name_, .version = version, .publicKey = init_.publicKey};
}

// The old manifest is dropped at the start, so a failed call leaves the package with no files to
// load, not with those of its earlier setup.
Result<bool> ContentPackage::Initialize(PackageInit init) {
    init_ = std::move(init);
    manifest_.reset();
    const bool remote = init_.mode == PlayMode::Host || init_.mode == PlayMode::Web;
    if (remote && init_.remote.main.empty())
        return Result<bool>::Fail("the package " + name_ + " has no delivery folder");
    const std::string dir = BuiltinFolder();
    auto versionText = ReadFileFrom(dir + "/" + VersionFileName(name_), 0);
    // A package fetched from its delivery folder may have no built-in copy.
    if (!versionText && remote) return true;
    // Just the version file may be missing, and just for a remote package. Once it has been read,
    // a missing or badly signed built-in manifest fails in every mode.
    if (!versionText) return Result<bool>::Fail(versionText.error());
    auto version = ReadPackageVersion(*versionText);
    if (!version) return Result<bool>::Fail(version.error());
    auto json = ReadFileFrom(dir + "/" + ManifestFileName(name_, *version), 0);
    auto sig = ReadFileFrom(dir + "/" + SignatureFileName(name_, *version), 0);
    if (!json) return Result<bool>::Fail(json.error());
    if (!sig) return Result<bool>::Fail(sig.error());
    auto manifest = ReadManifest(*json, *sig, CheckFor(*version));
    if (!manifest) return Result<bool>::Fail(manifest.error());
    manifest_ = std::move(*manifest);
    version_ = *version;
    return true;
}

// Reports the version without changing the package; the caller passes it on to
// UpdatePackageManifest. `out` is written after a suspension, so it and the package must outlive
// the routine.
Routine ContentPackage::RequestPackageVersion(double timeoutSeconds, Result<std::string>& out) {
    HttpResult reply;
    co_await FetchAddress(init_.remote.MainAddress(VersionFileName(name_)), timeoutSeconds, reply);
    if (!reply.ok()) {
        // A reply with no error text of its own is reported by its status, as "status 404".
        out = Result<std::string>::Fail(
            reply.error.empty() ? "status " + std::to_string(reply.status) : reply.error);
        co_return;
    }
    out = ReadPackageVersion(reply.text());
}

// `version` is taken by value because a coroutine keeps its own copy across suspensions, while
// `out` is a reference that must stay alive. Each of the two fetches gets the full timeout, so
// together they may take twice as long.
Routine ContentPackage::UpdatePackageManifest(std::string version, double timeoutSeconds,
                                              Result<bool>& out) {
    HttpResult json, sig;
    co_await FetchAddress(init_.remote.MainAddress(ManifestFileName(name_, version)),
                          timeoutSeconds, json);
    if (json.ok())
        co_await FetchAddress(init_.remote.MainAddress(SignatureFileName(name_, version)),
                              timeoutSeconds, sig);
    // The manifest's reply comes first in the list: when it failed, the signature was not asked
    // for, and its untouched result would give a misleading reason.
    for (const HttpResult* r : {&json, &sig}) {
        if (!r->ok()) {
            out = Result<bool>::Fail(r->error.empty() ? "status " + std::to_string(r->status)
                                                      : r->error);
            co_return;
        }
    }
    auto manifest = ReadManifest(json.text(), sig.text(), CheckFor(version));
    if (!manifest) {
        out = Result<bool>::Fail(manifest.error());
        co_return;
    }
    // Replaced only after the whole check, so a failed update leaves the earlier manifest in use.
    // PackageFile pointers taken from the earlier one are invalid from here on.
    manifest_ = std::move(*manifest);
    version_ = version;
    out = true;
}

// `folder` is compared as text with CacheFolder() to tell downloaded files from built-in ones, so
// callers pass exactly what that method returns. The manifest's size and digest describe the
// content without the delivery header. The size is compared first, which spares the digest when
// the lengths already differ.
Result<std::string> ContentPackage::ReadChecked(const PackageFile& f,
                                                const std::string& folder) const {
    const std::string path = folder + "/" + f.name;
    // Only downloaded bundles carry the delivery header; the built-in copy has none.
    const bool delivered = folder == CacheFolder() && init_.decryption && f.HasTag(kBundleTag);
    auto bytes = delivered ? init_.decryption->ReadBundle(path, f.name) : ReadFileFrom(path, 0);
    if (!bytes) return bytes;
    // Read once and checked as read: nothing can swap the file in between.
    if (bytes->size() != f.size || Sha256Hex(*bytes) != f.sha256)
        return Result<std::string>::Fail(path + ": its size or SHA-256 differs");
    return bytes;
}

// Reads and hashes whole files, the built-in copy only when the cached one fails, so the cost
// grows with the size of the package. The list is also empty when there is no manifest.
std::vector<PackageFile> ContentPackage::FilesToDownload() const {
    std::vector<PackageFile> out;
    if (!manifest_) return out;
    for (const PackageFile& f : manifest_->files)
        if (!ReadChecked(f, CacheFolder()) && !ReadChecked(f, BuiltinFolder())) out.push_back(f);
    return out;
}

// The list is worked out at this call; after a manifest update a new downloader is needed.
std::unique_ptr<PackageDownloader> ContentPackage::CreateDownloader(DownloadLimits limits,
                                                                    DownloadEvents events) const {
    return CreateDownloaderFor(FilesToDownload(), limits, std::move(events));
}

// The files are passed on as given, with no lookup in the manifest. They go to CacheFolder(), the
// first place LoadRawFile looks.
std::unique_ptr<PackageDownloader> ContentPackage::CreateDownloaderFor(
    std::vector<PackageFile> files, DownloadLimits limits, DownloadEvents events) const {
    return std::make_unique<PackageDownloader>(std::move(files), init_.remote, CacheFolder(),
                                               limits, std::move(events), init_.decryption);
}

Result<std::string> ContentPackage::LoadRawFile(std::string_view name) const {
    const PackageFile* f = manifest_ ? manifest_->Find(name) : nullptr;
    if (!f)
        return Result<std::string>::Fail("the package " + name_ + " has no file " +
                                         std::string(name));
    // Keeps the first reason found for a file that exists, so a damaged cached copy is named ahead
    // of a damaged built-in one. If the built-in copy is good, it is returned and the reason is
    // dropped.
    std::string why;
    for (const std::string& dir : {CacheFolder(), BuiltinFolder()}) {
        auto bytes = ReadChecked(*f, dir);
        if (bytes) return bytes;
        // A bundle whose delivered header is wrong says so; a missing copy says nothing.
        if (why.empty() && std::filesystem::exists(dir + "/" + f->name)) why = ": " + bytes.error();
    }
    return Result<std::string>::Fail("the file " + f->name + " of the package " + name_ +
                                     " does not match its manifest" + why);
}

bool ContentPackage::BuildScene(const std::string& scene, std::vector<GameObject*>& roots,
                                nlohmann::json& sections, std::string& error) const {
    // Editor simulation needs no bundle and no manifest entry: scene "Main" is read from
    // "Main.json", where the other modes load "Main.bundle".
    if (init_.mode == PlayMode::EditorSimulate)
        return SceneLoader::BuildFile(scene + ".json", roots, sections, error);
    auto bundle = LoadRawFile(SceneBundleName(scene));
    if (!bundle) {
        error = scene + ": " + bundle.error();
        return false;
    }
    return SceneLoader::BuildBundle(*bundle, name_ + "/" + SceneBundleName(scene), roots, sections,
                                    error);
}

// The package is found again by name, so it must have been made through ContentPackages::Create;
// one constructed directly would not be found.
void ContentPackage::ServeScenes() const {
    // Looked up at each load: a package cleared away fails the load instead of dangling.
    SceneManager::SetSceneSource([name = name_](const std::string& scene,
                                                std::vector<GameObject*>& roots,
                                                nlohmann::json& sections, std::string& error) {
        const ContentPackage* pkg = ContentPackages::Find(name);
        if (!pkg) {
            error = scene + ": there is no package " + name;
            return false;
        }
        return pkg->BuildScene(scene, roots, sections, error);
    });
}

// Asking again for a name returns the same package with its setup and manifest kept. The reference
// is good until Clear.
ContentPackage& ContentPackages::Create(const std::string& name) {
    auto& slot = Reg().packages[name];
    if (!slot) slot = std::make_unique<ContentPackage>(name);
    return *slot;
}

ContentPackage* ContentPackages::Find(const std::string& name) {
    auto it = Reg().packages.find(name);
    return it == Reg().packages.end() ? nullptr : it->second.get();
}

// The package need not exist yet, since the name is looked up when Default is called.
void ContentPackages::SetDefault(const std::string& name) {
    Reg().defaultName = name;
}

ContentPackage* ContentPackages::Default() {
    return Find(Reg().defaultName);
}

// Destroys the packages, so references to them end here, and a version or manifest routine still
// suspended would resume on a destroyed object.
void ContentPackages::Clear() {
    SceneManager::SetSceneSource(nullptr);
    Reg().packages.clear();
    Reg().defaultName.clear();
}

}  // namespace engine
