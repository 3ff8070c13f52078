/*
 * Fetches a list of files several at a time, from web addresses or local folders, and keeps those
 * whose content has the size and SHA-256 listed for them. Run drives the whole job: file indices
 * wait in a queue, become attempts that are polled once a frame, and end as a kept file, another
 * try or a give-up. Local reads are turned into the same HttpResult as web replies, so one chain
 * of checks judges both. The free functions for reading, matching and writing files use no
 * downloader state.
 */
#include "engine/io/package_download.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/base/time.h"
#include "engine/io/digest.h"

namespace engine {
namespace {

bool IsWebAddress(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

// A failed read is reported as a connection failure and a good one as status 200, so callers need
// no separate path for local folders.
HttpResult ReadLocal(const std::string& path) {
    auto bytes = ReadFileFrom(path, 0);
    if (!bytes) return HttpResult::ConnectionFailed(bytes.error());
    return HttpResult::FromStatus(200, std::move(*bytes));
}

// One try of one file: a request in flight, or a local read already done.
struct Attempt {
    // Index into files_, which stays valid while attempts are moved about in the running list.
    size_t file = 0;
    int tries = 0;
    HttpCall call;
    // Set for a local read only; the call and the deadline are then left unused.
    std::optional<HttpResult> ready;
    // On the Time::unscaledTime() clock, like the check that compares it.
    double deadline = 0;
};

}  // namespace

// The reference `result` is written when the routine ends, possibly many frames later, so the
// caller must keep its target alive until then. The address is taken by value and so survives the
// wait.
Routine FetchAddress(std::string address, double timeoutSeconds, HttpResult& result) {
    if (!IsWebAddress(address)) {
        result = ReadLocal(address);
        co_return;
    }
    HttpCall call = Http::Send(HttpRequest::Get(address).Timeout(timeoutSeconds));
    // A second limit beside the request's own timeout: the wait ends here even if the call never
    // reports that it is done.
    double deadline = Time::unscaledTime() + timeoutSeconds;
    co_await WaitUntil{[&] { return call.done() || Time::unscaledTime() >= deadline; }};
    // Completion is tested before the clock, so a reply that is there when the deadline passes
    // still counts.
    result = call.done() ? call.result() : HttpResult::ConnectionFailed("no reply in time");
}

// Reads the whole file and then cuts off the front. An offset equal to the size gives an empty
// string; one byte more is an error.
Result<std::string> ReadFileFrom(const std::string& path, uint64_t offset) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<std::string>::Fail("cannot read " + path + ": " + std::strerror(errno));
    std::ostringstream all;
    all << in.rdbuf();
    std::string bytes = std::move(all).str();
    if (offset > bytes.size())
        return Result<std::string>::Fail(path + " is shorter than its " + std::to_string(offset) +
                                         "-byte header");
    return bytes.substr(static_cast<size_t>(offset));
}

bool FileMatches(const std::string& path, const PackageFile& file) {
    std::error_code ec;
    // The size is compared first because it is cheap: a file of the wrong length is rejected
    // without being read or hashed. A missing file sets `ec` and counts as no match.
    if (std::filesystem::file_size(path, ec) != file.size || ec) return false;
    auto bytes = ReadFileFrom(path, 0);
    return bytes && Sha256Hex(*bytes) == file.sha256;
}

// The temporary file lies beside its target, so the rename stays within one folder. Until that
// rename succeeds, an earlier file of the same name is left as it was.
Result<bool> WriteFileAtomically(const std::string& folder, const std::string& name,
                                 const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return Result<bool>::Fail("cannot make " + folder + ": " + ec.message());
    std::string target = folder + "/" + name, temp = target + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing here brings out errors on buffered bytes, such as a full disk, while they can
        // still be reported; the stream's destructor would swallow them. The block then closes the
        // stream before the rename.
        if (!out.flush()) {
            std::filesystem::remove(temp, ec);
            return Result<bool>::Fail("cannot write " + temp);
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return Result<bool>::Fail("cannot put " + target + " in place: " + ec.message());
    }
    return true;
}

PackageDownloader::PackageDownloader(std::vector<PackageFile> files, RemoteServices remote,
                                     std::string cacheFolder, DownloadLimits limits,
                                     DownloadEvents events,
                                     std::shared_ptr<const BundleDecryption> bundles)
    : files_(std::move(files)),
      remote_(std::move(remote)),
      cacheFolder_(std::move(cacheFolder)),
      limits_(limits),
      events_(std::move(events)),
      bundles_(std::move(bundles)) {}

// Gives the bytes to check, not the bytes to keep: Run hashes this result but writes the body as
// it arrived. Without a reader, or without the tag, the two are the same.
Result<std::string> PackageDownloader::DeliveredContent(const PackageFile& file,
                                                        const std::string& body) const {
    if (!bundles_ || !file.HasTag(kBundleTag)) return body;
    return BundleContent(body, bundles_->GetFileOffset(), file.name);
}

uint64_t PackageDownloader::TotalDownloadBytes() const {
    uint64_t total = 0;
    for (const auto& f : files_) total += f.size;
    return total;
}

// The routine uses this object and its own locals across frames, so the downloader must outlive
// it.
Routine PackageDownloader::Run() {
    // With a limit of 0 nothing would ever start, and the loop would end at once and report
    // success.
    const int parallel = limits_.parallel < 1 ? 1 : limits_.parallel;
    std::deque<size_t> waiting;
    for (size_t i = 0; i < files_.size(); ++i) waiting.push_back(i);
    std::vector<Attempt> running;
    int doneCount = 0;
    uint64_t doneBytes = 0;
    bool givenUp = false;

    auto start = [&](size_t file, int tries) {
        const PackageFile& f = files_[file];
        // Tries alternate between the main and the fallback folder.
        std::string address =
            tries % 2 == 0 ? remote_.MainAddress(f.name) : remote_.FallbackAddress(f.name);
        // Called for each try, so a file that is retried is announced again.
        if (events_.started) events_.started(f.name, f.size);
        Attempt a;
        a.file = file;
        a.tries = tries;
        if (IsWebAddress(address)) {
            a.call = Http::Send(HttpRequest::Get(address).Timeout(limits_.timeoutSeconds));
            a.deadline = Time::unscaledTime() + limits_.timeoutSeconds;
        } else {
            a.ready = ReadLocal(address);
        }
        running.push_back(std::move(a));
    };
    // An empty optional means the attempt is still in flight and is to be looked at again next
    // frame.
    auto result = [](Attempt& a) -> std::optional<HttpResult> {
        if (a.ready) return a.ready;
        if (a.call.done()) return a.call.result();
        if (Time::unscaledTime() >= a.deadline)
            return HttpResult::ConnectionFailed("no reply in time");
        return std::nullopt;
    };

    for (;;) {
        while (!givenUp && static_cast<int>(running.size()) < parallel && !waiting.empty()) {
            start(waiting.front(), 0);
            waiting.pop_front();
        }
        // Files can still be waiting here only after a give-up; otherwise the loop above would
        // have started one.
        if (running.empty()) break;
        co_await NextFrame{};
        for (size_t k = 0; k < running.size();) {
            std::optional<HttpResult> r = result(running[k]);
            if (!r) {
                ++k;
                continue;
            }
            // Moved out before the erase, because a retry below appends to `running` and may
            // reallocate it. After the erase, index k already names the next attempt, so it is not
            // advanced.
            Attempt a = std::move(running[k]);
            running.erase(running.begin() + static_cast<long>(k));
            const PackageFile& f = files_[a.file];
            std::string error;
            // The first step that fails sets `error` and skips the rest: status, content, size and
            // hash, then the write. An empty error therefore means that the file is in the cache.
            if (!r->ok()) {
                error = r->error.empty() ? "status " + std::to_string(r->status) : r->error;
            } else if (auto content = DeliveredContent(f, r->body); !content) {
                error = content.error();
            } else if (content->size() != f.size || Sha256Hex(*content) != f.sha256) {
                error = f.name + " does not match its manifest";
            } else if (auto kept = WriteFileAtomically(cacheFolder_, f.name, r->body); !kept) {
                error = kept.error();
            }
            if (error.empty()) {
                ++doneCount;
                // Adds the listed size, not the bytes received, so the sum reaches
                // TotalDownloadBytes exactly when the last file is kept.
                doneBytes += f.size;
                if (events_.progress)
                    events_.progress(TotalDownloadCount(), doneCount, TotalDownloadBytes(),
                                     doneBytes);
                continue;
            }
            if (events_.failed) events_.failed(f.name, error);
            // With 3 retries, tries 0, 1 and 2 may be followed by another, which makes four at
            // most. After one file is given up, no attempt is started any more, but those in
            // flight are still finished and kept if good.
            if (a.tries < limits_.retries && !givenUp)
                start(a.file, a.tries + 1);
            else
                givenUp = true;
        }
    }
    succeeded_ = !givenUp;
    if (events_.finished) events_.finished(succeeded_);
}

}  // namespace engine
