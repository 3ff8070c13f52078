/*
 * Runs HTTP transfers with libcurl's multi interface on one worker thread. Start queues a job
 * under a mutex and wakes the worker, which configures an easy handle for it, drives all active
 * transfers together and calls the job's completion function on that same thread. Apart from
 * wake-ups, the multi handle is used by the worker alone while it runs; the mutex guards just the
 * queue and the stop flag. The destructor must stop and join the worker before it frees the multi
 * handle.
 */
#include "engine/io/http_curl.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Curl keeps raw pointers into this object (the request body, the header list, the error buffer
// and the job itself), so it must stay at one address until its transfer is over. That is why jobs
// are held by unique_ptr.
struct Job {
    HttpRequest request;
    std::function<void(HttpResult)> done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::string statusLine;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Job() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    size_t n = size * count;
    if (job->body.size() + n > kHttpMaxReply) {
        job->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    job->body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    std::string_view line(data, size * count);
    // The last status line counts (after redirects and "100 Continue").
    if (line.substr(0, 5) == "HTTP/") {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        job->statusLine = line;
    }
    // Curl takes any other count as a failure and aborts the transfer, so lines that are not
    // status lines are acknowledged too.
    return size * count;
}

void Configure(Job& job) {
    CURL* e = job.easy;
    const HttpRequest& r = job.request;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Keeps curl from using signals for its time-outs, which is not safe in a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 32L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &job);
    // Rounded up because curl reads 0 as no time-out: 0.0004 s is 0.4 ms and becomes 1 ms.
    if (r.timeoutSeconds > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::ceil(r.timeoutSeconds * 1000)));
    if (r.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        if (r.method == "POST")
            curl_easy_setopt(e, CURLOPT_POST, 1L);
        else
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        // Curl does not copy the body, so it has to stay unchanged in job.request. The explicit
        // size lets it contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
    for (auto& [name, value] : r.headers)
        job.headers = curl_slist_append(job.headers, (name + ": " + value).c_str());
    // No "Expect: 100-continue" round trip before a body.
    job.headers = curl_slist_append(job.headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headers);
}

HttpResult Finish(Job& job, CURLcode code) {
    // Tested before the code, because stopping in OnBody reaches this point as a plain write error
    // that would hide the real reason.
    if (job.tooLarge)
        return HttpResult::ConnectionFailed("the reply is larger than " +
                                            std::to_string(kHttpMaxReply >> 20) + " MiB");
    if (code != CURLE_OK)
        return HttpResult::ConnectionFailed(job.errorText[0] ? job.errorText
                                                             : curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    HttpResult r = HttpResult::FromStatus(static_cast<int>(status), std::move(job.body));
    // The server's own status line replaces the text built by FromStatus, which was given no
    // reason phrase.
    if (r.outcome == HttpOutcome::ProtocolError && !job.statusLine.empty())
        r.error = job.statusLine;
    return r;
}

}  // namespace

struct CurlTransport::Impl {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Job>> incoming;
    bool stop = false;
    std::thread worker;

    void Run() {
        std::vector<std::unique_ptr<Job>> active;
        for (;;) {
            std::vector<std::unique_ptr<Job>> fresh;
            {
                std::lock_guard lock(mutex);
                if (stop) break;
                fresh.swap(incoming);
            }
            for (auto& job : fresh) {
                job->easy = curl_easy_init();
                if (!job->easy) {
                    job->done(HttpResult::ConnectionFailed("cannot start a request"));
                    continue;
                }
                Configure(*job);
                // Stores the job with its handle, so that the completion message, which names only
                // the handle, leads back to it.
                curl_easy_setopt(job->easy, CURLOPT_PRIVATE, job.get());
                curl_multi_add_handle(multi, job->easy);
                active.push_back(std::move(job));
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Job* job = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &job);
                // Read before the handle is removed, since removal invalidates the message.
                CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi, msg->easy_handle);
                job->done(Finish(*job, code));
                // Frees the job, and with it the easy handle, only after the handle has left the
                // multi and the completion function has returned.
                std::erase_if(active, [job](auto& j) { return j.get() == job; });
            }
            // Sleeps until a socket is ready, a wake-up arrives or a second has passed. A wake-up
            // sent before the poll begins makes it return at once, so a job queued after the swap
            // above is not held up.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // The handles must leave the multi before the jobs' destructors clean them up.
        for (auto& job : active) curl_multi_remove_handle(multi, job->easy);
    }
};

CurlTransport::CurlTransport() : impl_(std::make_unique<Impl>()) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    impl_->multi = curl_multi_init();
    // Started last, because the worker uses the multi handle right away.
    impl_->worker = std::thread([this] { impl_->Run(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stop = true;
    }
    // Cuts a running poll short, so the join need not wait for its one-second limit.
    curl_multi_wakeup(impl_->multi);
    impl_->worker.join();
    curl_multi_cleanup(impl_->multi);
}

void CurlTransport::Start(HttpRequest request, std::function<void(HttpResult)> done) {
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->done = std::move(done);
    {
        std::lock_guard lock(impl_->mutex);
        impl_->incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(impl_->multi);
}

std::shared_ptr<CurlTransport> CurlTransport::Shared() {
    static auto shared = std::make_shared<CurlTransport>();
    return shared;
}

}  // namespace engine
