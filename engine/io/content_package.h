#pragma once
// The content-package manager: packages created by name, initialised by play mode,
// brought up to date from a delivery folder (version, manifest, download), and raw
// files read from them. A package's built-in copy lies under the built assets'
// "packages/<name>", its downloaded files in the user data folder's "cache/<name>".
// Every file read is checked against the package's signed manifest first.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/result.h"
#include "engine/io/content_manifest.h"
#include "engine/io/package_download.h"
#include "engine/scene/routine.h"

namespace engine {

enum class PlayMode { EditorSimulate = 0, Offline = 1, Host = 2, Web = 3 };

struct PackageInit {
    PlayMode mode = PlayMode::Offline;
    RemoteServices remote{};    // the download and web modes
    std::string publicKey{};    // the update key (base64 of an Ed25519 key)
    uint64_t bundleOffset = 0;  // the download mode: the bytes a bundle's file starts with
};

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
    // A file of the manifest, from the cache or the built-in copy, only when its bytes
    // match the manifest.
    Result<std::string> LoadRawFile(std::string_view name) const;
    // A bundle: as a raw file, without the header of the download mode's copies.
    Result<std::string> LoadBundle(std::string_view name) const;
    const PackageManifest* manifest() const { return manifest_ ? &*manifest_ : nullptr; }
    const std::string& version() const { return version_; }

  private:
    ManifestCheck CheckFor(const std::string& version) const;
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
