/*
 * Writes analytics calls as JSON lines, one file per service, and reads such files back. Two
 * process-wide instances share a line counter and a shutdown hook that resets them. Start comes
 * first, as the reporting calls do nothing before it; most calls then stamp a line and write it,
 * while tracked events may be held until Flush. A tracker component on a scene object turns scene
 * changes, pauses and quitting into automatic events.
 */
#include "platform/local_analytics.h"

#include <fstream>

#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "engine/io/user_data.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "platform/local_service_keys.h"

namespace game {
namespace {

using engine::OrderedJson;

// One count across both services, so that their files can be read in send order.
int64_t& LineCount() {
    // Reset leaves this count alone, so numbers go on rising if the services are started again in
    // the same process.
    static int64_t n = 0;
    return n;
}

void ResetOnShutdown() {
    static bool installed = false;
    // Both accessors come through here on every call; the flag keeps it to one hook, which covers
    // both services.
    if (installed) return;
    installed = true;
    engine::Engine::AddShutdownHook([] {
        LocalFirstAnalytics().Reset();
        LocalSecondAnalytics().Reset();
    });
}

bool FileExists(const std::string& path) {
    std::ifstream in(path);
    return static_cast<bool>(in);
}

}  // namespace

LocalAnalytics& LocalFirstAnalytics() {
    static LocalAnalytics s("first", local_services::kFirstAnalyticsFile);
    ResetOnShutdown();
    return s;
}

LocalAnalytics& LocalSecondAnalytics() {
    static LocalAnalytics s("second", local_services::kSecondAnalyticsFile);
    ResetOnShutdown();
    return s;
}

AnalyticsService& FirstAnalytics() {
    return LocalFirstAnalytics();
}

AnalyticsService& SecondAnalytics() {
    return LocalSecondAnalytics();
}

LocalAnalytics::LocalAnalytics(std::string name, std::string file)
    : name_(std::move(name)), file_(std::move(file)) {}

std::string LocalAnalytics::path() const {
    return engine::UserData::Folder() + "/" + file_;
}

// Events still held are dropped, not written. The name and file stay, so the instance can be
// started again.
void LocalAnalytics::Reset() {
    started_ = holding_ = writeFailed_ = false;
    autoTrack_ = 0;
    account_.clear();
    supers_ = OrderedJson::object();
    held_.clear();
    host_ = nullptr;
}

bool LocalAnalytics::Start(const AnalyticsStart& options, std::string& error) {
    // Either credential will do, but an app id also needs a server address: a token alone starts,
    // an app id alone does not.
    if (options.accessToken.empty() && options.appId.empty()) {
        error = "the " + name_ + " analytics service needs an access token or an app id";
        return false;
    }
    if (!options.appId.empty() && options.serverUrl.empty()) {
        error = "the " + name_ + " analytics service needs a receiver address";
        return false;
    }
    started_ = true;
    // Holding affects Track only; the start line below is written at once.
    holding_ = options.holdUntilInitialized;
    OrderedJson line = Stamp("start");
    if (!options.appId.empty()) line["app_id"] = options.appId;
    if (!options.clientId.empty()) line["client_id"] = options.clientId;
    if (!options.serverUrl.empty()) line["server_url"] = options.serverUrl;
    line["mode"] = options.mode;
    if (!options.channel.empty()) line["channel"] = options.channel;
    Write(std::move(line));
    return true;
}

void LocalAnalytics::AttachTo(engine::GameObject* host) {
    if (!host) return;
    auto* tracker = host->GetComponent<AnalyticsAutoTracker>();
    // Reusing the tracker keeps a repeated attach from doubling the events. A tracker serves one
    // service, so each service needs a host of its own.
    if (!tracker) tracker = host->AddComponent<AnalyticsAutoTracker>();
    tracker->service = this;
    host_ = host;
}

void LocalAnalytics::EnableAutoTrack(unsigned events) {
    if (!started_) return;
    // Replaces the earlier set of events; it does not add to it.
    autoTrack_ = events;
    // The tracker needs a live object to get its updates, so one is made that survives scene
    // changes when the game gave none.
    if (!host_) {
        auto* host = engine::GameObject::Create("(analytics) " + name_);
        engine::DontDestroyOnLoad(host);
        AttachTo(host);
    }
    // Installed once per device: a marker beside the service's file.
    const std::string marker = path() + ".installed";
    // With events = 5 (start 1 + install 4) the first run sends the install event and then the
    // start event; later runs find the marker and send the start event alone.
    if ((events & kAutoAppInstall) && !FileExists(marker)) {
        AutoEvent(kAutoAppInstall, "#app_install", OrderedJson::object());
        std::ofstream(marker, std::ios::binary);
    }
    AutoEvent(kAutoAppStart, "#app_start", OrderedJson::object());
}

void LocalAnalytics::Initialize(const AnalyticsIdentity& identity, std::function<void(bool)> done) {
    if (!started_) {
        if (done) done(false);
        return;
    }
    OrderedJson line = Stamp("initialize");
    line["client_id"] = identity.clientId;
    line["nickname"] = identity.nickname;
    line["version"] = identity.version;
    line["open_id"] = identity.openId;
    line["attribution_sync"] = identity.attributionSync;
    Write(std::move(line));
    // Success does not release held events; the caller has to call Flush for that.
    if (done) done(true);
}

void LocalAnalytics::Flush() {
    // Cleared first, so events tracked from here on go straight to the file.
    holding_ = false;
    std::vector<OrderedJson> held = std::move(held_);
    held_.clear();
    // Held lines keep the number and time they got in Track, so the file need not be in number
    // order: start 1, a held event 2 and initialize 3 end up as 1, 3, 2.
    for (auto& line : held) Write(std::move(line));
}

void LocalAnalytics::Login(const std::string& account, const std::string& appId) {
    if (!started_) return;
    account_ = account;
    OrderedJson line = Stamp("login");
    line["account"] = account;
    if (!appId.empty()) line["app_id"] = appId;
    Write(std::move(line));
}

void LocalAnalytics::SetSuperProperties(const OrderedJson& properties) {
    if (!started_ || !properties.is_object()) return;
    // A repeated key takes the newer value. The line below records just the properties passed in,
    // while each tracked event carries the whole merged set.
    for (auto it = properties.begin(); it != properties.end(); ++it) supers_[it.key()] = it.value();
    OrderedJson line = Stamp("super");
    line["properties"] = properties;
    Write(std::move(line));
}

void LocalAnalytics::UserSet(const OrderedJson& properties, const engine::DateTime& time) {
    if (!started_) return;
    OrderedJson line = Stamp("user_set");
    line["time"] = time.ToIso8601();
    line["properties"] = properties;
    Write(std::move(line));
}

void LocalAnalytics::Track(const std::string& event, const OrderedJson& properties) {
    if (!started_) return;
    OrderedJson line = Stamp("track");
    line["event"] = event;
    if (!account_.empty()) line["account"] = account_;
    line["properties"] = properties.is_object() ? properties : OrderedJson::object();
    // Account and shared properties are copied now, so a held event shows them as they were when
    // it happened, not as they are at Flush.
    line["super"] = supers_;
    if (holding_) {
        held_.push_back(std::move(line));
        return;
    }
    Write(std::move(line));
}

void LocalAnalytics::AutoEvent(unsigned kind, const std::string& event,
                               const OrderedJson& properties) {
    // The mask is 0 until EnableAutoTrack sets it and again after Reset, so automatic events are
    // dropped outside that span.
    if (autoTrack_ & kind) Track(event, properties);
}

OrderedJson LocalAnalytics::Stamp(const char* type) const {
    OrderedJson line = OrderedJson::object();
    // Every stamp uses up a number, which is why callers check started_ before asking for one.
    line["n"] = ++LineCount();
    line["type"] = type;
    line["time"] = engine::Clock::UnbiasedNow().ToIso8601();
    return line;
}

void LocalAnalytics::Write(OrderedJson line) {
    std::string error;
    // The JSON has to stay on a single line, because ReadAnalyticsFile splits the file at line
    // breaks.
    bool ok = engine::UserData::AppendLine(file_, engine::json_detail::Dump(line, -1), error);
    // Warns on the first failure of a run; a write that succeeds arms the warning again.
    if (!ok && !writeFailed_) engine::Log::Warning("analytics " + name_ + ": " + error);
    writeFailed_ = !ok;
}

// Reads the complete lines from byte `from` on and sets `end` to where the next call should begin.
// If 100 bytes end in an unfinished line of 20, `end` becomes 80 and the next call reads that line
// from its start. A missing file gives no lines and an `end` of 0.
std::vector<OrderedJson> ReadAnalyticsFile(const std::string& path, size_t from, size_t* end) {
    std::vector<OrderedJson> lines;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    size_t size = in ? static_cast<size_t>(in.tellg()) : 0;
    if (from > size) from = 0;  // the file was replaced: read it whole
    std::string all;
    if (in && size > from) {
        all.resize(size - from);
        in.seekg(static_cast<std::streamoff>(from));
        in.read(all.data(), static_cast<std::streamsize>(all.size()));
        // Keeps only the bytes really read, so a short read leaves no padding to be parsed.
        all.resize(static_cast<size_t>(in.gcount()));
    }
    size_t pos = 0;
    while (pos < all.size()) {
        size_t nl = all.find('\n', pos);
        if (nl == std::string::npos) break;  // a line still being written
        auto line = engine::ParseJson(std::string_view(all).substr(pos, nl - pos));
        // A line that is not a JSON object is skipped, yet still counts towards `end`, so it is
        // not read again.
        if (line && line->is_object()) lines.push_back(std::move(*line));
        pos = nl + 1;
    }
    if (end) *end = from + pos;
    return lines;
}

void AnalyticsAutoTracker::Update() {
    if (!service) return;
    engine::Scene* active = engine::SceneManager::ActiveScene();
    const std::string now = active ? active->name : "";
    // Polled on each update and compared by name, so events are sent only when the name changes.
    if (now == scene_) return;
    // An empty scene_ means no scene was reported yet, so the first one gets a load event without
    // an unload before it.
    if (!scene_.empty()) service->AutoEvent(kAutoSceneUnload, "#scene_unload", {{"scene", scene_}});
    scene_ = now;
    service->AutoEvent(kAutoSceneLoad, "#scene_load", {{"scene", now}});
}

void AnalyticsAutoTracker::OnApplicationPause(bool paused) {
    if (service)
        service->AutoEvent(paused ? kAutoAppEnd : kAutoAppStart, paused ? "#app_end" : "#app_start",
                           engine::OrderedJson::object());
}

void AnalyticsAutoTracker::OnApplicationQuit() {
    if (service) service->AutoEvent(kAutoAppEnd, "#app_end", engine::OrderedJson::object());
}

}  // namespace game
