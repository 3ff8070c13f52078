#pragma once
// The content-package manager: packages created by name, initialised by play mode,
// brought up to date from a delivery folder (version, manifest, download), and raw
// files and scenes read from them. A package's built-in copy lies under the built
// assets' "packages/<name>", its downloaded files in the user data folder's
// "cache/<name>". Every file read is checked against the package's signed manifest
// first. A scene is the bundle "<scene>.bundle" (tagged "bundle"): the scene file and
// every file it includes; in the download mode a downloaded bundle is read through
// the bundle reader, past the header its delivery copy carries.
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/result.h"
#include "engine/io/bundle_file.h"
#include "engine/io/content_manifest.h"
#include "engine/io/package_download.h"
#include "engine/scene/game_object.h"
#include "engine/scene/routine.h"

namespace engine {

enum class PlayMode { EditorSimulate = 0, Offline = 1, Host = 2, Web = 3 };

struct PackageInit {
    PlayMode mode = PlayMode::Offline;
    RemoteServices remote{};  // the download and web modes
    std::string publicKey{};  // the update key (base64 of an Ed25519 key)
    // The download mode: how a downloaded bundle's file is read (none: as it is).
    std::shared_ptr<const BundleDecryption> decryption{};
};

inline std::string SceneBundleName(std::string_view scene) {
    return std::string(scene) + ".bundle";
}

class ContentPackage {
  public:
    explicit ContentPackage(std::string name);

    const std::string& name() const { return name_; }
    std::string BuiltinFolder() const;
    std::string CacheFolder() const;

    // Takes the built-in manifest (every mode) and the delivery folder (download, web).
    Result<bool> Initialize(PackageInit init);
    // The delivery folder's version text.
    Routine RequestPackageVersion(double timeoutSeconds, Result<std::string>& out);
    // The delivery folder's manifest of that version, once it checks, becomes the package's.
    Routine UpdatePackageManifest(std::string version, double timeoutSeconds, Result<bool>& out);
    // The manifest's files that neither the cache nor the built-in copy holds as listed.
    std::vector<PackageFile> FilesToDownload() const;
    std::unique_ptr<PackageDownloader> CreateDownloader(DownloadLimits limits,
                                                        DownloadEvents events) const;
    // A downloader of the given files of the manifest only (the "preload" ones, say).
    std::unique_ptr<PackageDownloader> CreateDownloaderFor(std::vector<PackageFile> files,
                                                           DownloadLimits limits,
                                                           DownloadEvents events) const;
    // A file of the manifest, from the cache or the built-in copy, only when its bytes
    // match the manifest (a bundle's content, without a delivery copy's header).
    Result<std::string> LoadRawFile(std::string_view name) const;
    // A scene's objects, built from its bundle (editor simulation: from the scene
    // folder, as a simulated build reads the assets where they are).
    bool BuildScene(const std::string& scene, std::vector<GameObject*>& roots,
                    nlohmann::json& sections, std::string& error) const;
    // Every later scene load reads its scene from this package, until the engine's
    // scenes are cleared.
    void ServeScenes() const;
    const PackageManifest* manifest() const { return manifest_ ? &*manifest_ : nullptr; }
    const std::string& version() const { return version_; }

  private:
    ManifestCheck CheckFor(const std::string& version) const;
    // The file's content as it lies in the folder, when it matches the manifest.
    Result<std::string> ReadChecked(const PackageFile& file, const std::string& folder) const;
    std::string name_;
    PackageInit init_{};
    std::optional<PackageManifest> manifest_;
    std::string version_;
};

class ContentPackages {
  public:
    static ContentPackage& Create(const std::string& name);
    static ContentPackage* Find(const std::string& name);
    static void SetDefault(const std::string& name);
    static ContentPackage* Default();
    static void Clear();
};

}  // namespace engine
