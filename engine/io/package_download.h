#pragma once
// Fetching a content package's files from its delivery folder: an address is an
// http(s):// folder or a folder on this machine. The downloader keeps a file only when
// its size and SHA-256 match the manifest, written under a temporary name in the
// package's cache folder and then renamed, so a half-written or forged file is never
// taken for a good one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/result.h"
#include "engine/io/bundle_file.h"
#include "engine/io/content_manifest.h"
#include "engine/io/http.h"
#include "engine/scene/routine.h"

namespace engine {

// A main and a fallback folder: a file's address is the folder, "/" and its name.
struct RemoteServices {
    std::string main;
    std::string fallback;

    std::string MainAddress(std::string_view name) const { return main + "/" + std::string(name); }
    std::string FallbackAddress(std::string_view name) const {
        return fallback + "/" + std::string(name);
    }
};

// One fetch of an address, as a routine: an http(s):// address within `timeoutSeconds`
// of real time (a connection error after it), any other a file read at once.
Routine FetchAddress(std::string address, double timeoutSeconds, HttpResult& result);

// The bytes of a file from byte `offset` on (the delivery copies of bundles carry a
// header of that many bytes).
Result<std::string> ReadFileFrom(const std::string& path, uint64_t offset);
// Whether the file at path holds exactly what the manifest lists.
bool FileMatches(const std::string& path, const PackageFile& file);
// Writes the bytes under a temporary name in the folder, then renames them into place.
Result<bool> WriteFileAtomically(const std::string& folder, const std::string& name,
                                 const std::string& bytes);

struct DownloadLimits {
    int parallel = 10;
    int retries = 3;  // further tries of a failed file
    double timeoutSeconds = 60;
};

struct DownloadEvents {
    std::function<void(const std::string& name, uint64_t bytes)> started;
    std::function<void(int totalCount, int doneCount, uint64_t totalBytes, uint64_t doneBytes)>
        progress;
    std::function<void(const std::string& name, const std::string& error)> failed;
    std::function<void(bool succeeded)> finished;
};

class PackageDownloader {
  public:
    // With `bundles`, a file tagged "bundle" is delivered behind a header: it is checked
    // through that reader and kept as delivered, header and all.
    PackageDownloader(std::vector<PackageFile> files, RemoteServices remote,
                      std::string cacheFolder, DownloadLimits limits, DownloadEvents events,
                      std::shared_ptr<const BundleDecryption> bundles = nullptr);

    int TotalDownloadCount() const { return static_cast<int>(files_.size()); }
    uint64_t TotalDownloadBytes() const;
    // Every file fetched, checked and kept, or one given up after its tries.
    Routine Run();
    bool succeeded() const { return succeeded_; }

  private:
    Result<std::string> DeliveredContent(const PackageFile& file, const std::string& body) const;
    std::vector<PackageFile> files_;
    RemoteServices remote_;
    std::string cacheFolder_;
    DownloadLimits limits_;
    DownloadEvents events_;
    std::shared_ptr<const BundleDecryption> bundles_;
    bool succeeded_ = false;
};

}  // namespace engine
