// Commands over the local game services the game starts in-process: the answers
// they play instead of their own (faults), and the requests they received. A run
// stays deterministic: after every frame the driver waits until each request sent
// has its reply on the way back (or is held by a delay), so a reply is delivered at
// the start of the next frame whatever the host's speed.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

#include "app/driver/driver.h"
#include "app/embedded_services.h"
#include "engine/io/http.h"
#include "services/game_services.h"

namespace driver {
namespace {

std::vector<services::Fault>& Served() {
    static std::vector<services::Fault> faults;
    return faults;
}

// Where the running services' log stood at the last boot, restart or mark.
size_t& LogMark() {
    static size_t mark = 0;
    return mark;
}

void Apply() {
    services::GameServices* s = app::EmbeddedServices();
    if (!s) return;
    s->faults().ClearAll();
    for (const services::Fault& f : Served()) s->faults().Set(f);
}

// Waits (a few seconds of the host's time at most) until no request is on its way
// to the services, but those a delay holds.
void Settle() {
    services::GameServices* s = app::EmbeddedServices();
    if (!s) return;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (engine::Http::Unanswered() > static_cast<size_t>(s->held()) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

std::vector<services::LoggedRequest> SinceMark() {
    Settle();
    services::GameServices* s = app::EmbeddedServices();
    return s ? s->requests().Since(LogMark()) : std::vector<services::LoggedRequest>{};
}

// As the log's patterns: one without "*" may match anywhere in the line.
bool LineMatches(const std::string& pattern, const std::string& line) {
    return Matches(pattern.find('*') == std::string::npos ? "*" + pattern + "*" : pattern, line);
}

std::string Lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string Listed(const std::vector<services::LoggedRequest>& requests) {
    if (requests.empty()) return "none was received";
    std::string s = "received:";
    // Long bodies (archives) cut short: the line says which request it was.
    for (auto& r : requests) {
        std::string line = r.OneLine();
        if (line.size() > 160) line = line.substr(0, 157) + "...";
        s += " " + line + ";";
    }
    s.pop_back();
    return s;
}

void NeedServices(Context& c) {
    if (c.driver.booted() && !app::EmbeddedServices())
        c.Error("the local services are not running (every service address is set)");
}

}  // namespace

void RegisterServiceCommands() {
    Driver::OnMark([] {
        Apply();
        services::GameServices* s = app::EmbeddedServices();
        LogMark() = s ? s->requests().Size() : 0;
    });
    // Requests sent outside a frame (a pause, a quit) as well as in one.
    Driver::OnBeforeFrame(Settle);
    Driver::OnFrame(Settle);

    Driver::Register("serve", [](Context& c) {
        c.need(3, "serve METHOD PATH STATUS BODY | off | drop | delay SECONDS");
        NeedServices(c);
        services::Fault f{.method = c.arg(0), .path = c.arg(1)};
        const std::string& what = c.arg(2);
        std::erase_if(Served(), [&](const services::Fault& g) {
            return g.method == f.method && g.path == f.path;
        });
        if (what == "off") {
            Apply();
            c.Out("serve " + f.method + " " + f.path + " off");
            return;
        }
        if (what == "drop") {
            f.kind = services::FaultKind::Drop;
        } else if (what == "delay") {
            c.need(4, "serve METHOD PATH delay SECONDS");
            f.kind = services::FaultKind::Delay;
            f.seconds = c.seconds(3);
        } else {
            int status = c.integer(2);
            if (status < 100 || status > 599) c.Error("a status from 100 to 599, not " + what);
            f.status = status;
            f.body = c.argc() > 3 ? c.rest(3) : std::string();
        }
        Served().push_back(f);
        Apply();
        c.Out("serve " + f.method + " " + f.path + " " + what);
    });
    Driver::Register("requests", [](Context& c) {
        NeedServices(c);
        auto requests = SinceMark();
        if (requests.empty()) c.Out("(none)");
        for (auto& r : requests) c.Out(r.OneLine());
    });
    Driver::Register("expect request", [](Context& c) {
        c.need(1, "expect request \"PATTERN\" [N]");
        NeedServices(c);
        auto requests = SinceMark();
        auto n = std::count_if(requests.begin(), requests.end(),
                               [&](const auto& r) { return LineMatches(c.arg(0), r.OneLine()); });
        if (c.argc() > 1) {
            int want = c.integer(1);
            c.Expect(n == want, std::to_string(n) + " matched; " + Listed(requests));
        } else {
            c.Expect(n > 0, Listed(requests));
        }
    });
    Driver::Register("expect norequest", [](Context& c) {
        c.need(1, "expect norequest \"PATTERN\"");
        NeedServices(c);
        auto requests = SinceMark();
        bool any = std::any_of(requests.begin(), requests.end(),
                               [&](const auto& r) { return LineMatches(c.arg(0), r.OneLine()); });
        c.Expect(!any, Listed(requests));
    });
    Driver::Register("expect header", [](Context& c) {
        c.need(2, "expect header \"PATTERN\" \"NAME: VALUE\"");
        NeedServices(c);
        const std::string& header = c.arg(1);
        size_t colon = header.find(':');
        if (colon == std::string::npos) c.Error("a header is \"NAME: VALUE\"");
        std::string name = Lower(header.substr(0, colon));
        std::string value = header.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        auto requests = SinceMark();
        bool matched = false, carried = false;
        for (auto& r : requests) {
            if (!LineMatches(c.arg(0), r.OneLine())) continue;
            matched = true;
            for (auto& [k, v] : r.headers)
                if (Lower(k) == name && Matches(value, v)) carried = true;
        }
        c.Expect(carried, matched ? "no matching request carried it" : Listed(requests));
    });
}

}  // namespace driver
