// Commands over the local store, ad and analytics stand-ins: how they answer, and
// the analytics events they received (read back from their files).
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/driver/driver.h"
#include "engine/io/json_record.h"
#include "engine/io/settings.h"
#include "platform/local_analytics.h"
#include "platform/local_service_keys.h"

namespace driver {
namespace {

namespace keys = game::local_services;
using engine::OrderedJson;

// One record from an analytics file, with the name of the service whose file held it.
struct Sent {
    std::string service;
    OrderedJson line;
};

// The order matters: Marks() is indexed by position in this list.
std::vector<game::LocalAnalytics*> Services() {
    return {&game::LocalFirstAnalytics(), &game::LocalSecondAnalytics()};
}

// Where each service's file stood at the last boot, restart or mark.
std::vector<size_t>& Marks() {
    // One entry for each of the two services, so the size must grow with Services(). Until the
    // first mark both are 0, and the files are read from their start.
    static std::vector<size_t> marks(2, 0);
    return marks;
}

size_t FileSize(const std::string& path) {
    // The error_code form does not throw. A file that cannot be measured, such as one not yet
    // created, counts as 0, so what is later written to it falls inside the window.
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<size_t>(size);
}

// Tracked events since the mark, in the order they were sent; `name` empty for all.
std::vector<Sent> EventsSinceMark(const std::string& name) {
    std::vector<Sent> out;
    auto services = Services();
    for (size_t i = 0; i < services.size(); ++i)
        for (auto& line : game::ReadAnalyticsFile(services[i]->path(), Marks()[i]))
            if (line.value("type", "") == "track" &&
                (name.empty() || line.value("event", "") == name))
                out.push_back({services[i]->name(), std::move(line)});
    // Merges the two files by the records' "n" number. Events were gathered service by service, so
    // on equal numbers the stable sort keeps the first service's record ahead; a record without
    // "n" sorts as 0.
    std::stable_sort(out.begin(), out.end(), [](const Sent& a, const Sent& b) {
        return a.line.value("n", 0) < b.line.value("n", 0);
    });
    return out;
}

// An event sent to both services counts once: the sends are the larger of the two counts.
int SendCount(const std::vector<Sent>& events) {
    // Three records from the first service and two from the second give 3, not 5. Any service name
    // other than "first" is counted as the second.
    int first = 0, second = 0;
    for (auto& e : events) (e.service == "first" ? first : second) += 1;
    return std::max(first, second);
}

const OrderedJson& Properties(const Sent& e) {
    // Static because a reference is returned. In the other case the reference points into `e`,
    // which must outlive its use.
    static const OrderedJson none = OrderedJson::object();
    auto it = e.line.find("properties");
    return it == e.line.end() ? none : *it;
}

std::string Describe(const Sent& e) {
    return e.service + " " + e.line.value("event", "") + " " +
           engine::json_detail::Dump(Properties(e), -1);
}

// Every member of `want` is in `got` with the same value (numbers within 1e-4).
bool Holds(const OrderedJson& got, const OrderedJson& want) {
    // Members that only `got` has are ignored: a wanted {"a":1} holds for {"a":1,"b":2}, and {}
    // holds for any object. Nested objects follow the same rule.
    if (want.is_object()) {
        if (!got.is_object()) return false;
        for (auto it = want.begin(); it != want.end(); ++it) {
            auto g = got.find(it.key());
            if (g == got.end() || !Holds(*g, it.value())) return false;
        }
        return true;
    }
    // Must come before the plain comparison at the end, which would refuse 0.30001 against a
    // wanted 0.3.
    if (want.is_number() && got.is_number())
        return std::fabs(want.get<double>() - got.get<double>()) <= 1e-4;
    // Arrays must agree in length and order, though objects inside them may still carry extra
    // members.
    if (want.is_array()) {
        if (!got.is_array() || got.size() != want.size()) return false;
        for (size_t i = 0; i < want.size(); ++i)
            if (!Holds(got[i], want[i])) return false;
        return true;
    }
    // Reached by strings, booleans, null and values of different kinds, so a wanted 5 does not
    // hold for "5".
    return got == want;
}

std::string Listed(const std::vector<Sent>& events) {
    if (events.empty()) return "none was sent";
    std::string s = "sent:";
    for (auto& e : events) s += " " + Describe(e) + ";";
    // Drops the last semicolon; the early return above ensures there was at least one event.
    s.pop_back();
    return s;
}

void SetAnswer(Context& c, const char* key, const std::string& value, const std::string& shown) {
    engine::Settings::Set(key, value);
    c.Out(shown);
}

}  // namespace

// The default answers are set here, at registration, and the mark hook does not touch them, so an
// answer a script chooses outlasts a new mark.
void RegisterPlatformCommands() {
    // A fresh run starts with a stored login, and videos that grant their reward.
    engine::Settings::Set(keys::kLoginSetting, "stored");
    engine::Settings::Set(keys::kAdAnswerSetting, "grant");
    Driver::OnMark([] {
        auto services = Services();
        // From here on only what is appended past the current end of each file is read as new.
        for (size_t i = 0; i < services.size(); ++i) Marks()[i] = FileSize(services[i]->path());
    });

    Driver::Register("login", [](Context& c) {
        c.need(1, "login stored|none|fail CODE|cancel");
        const std::string& mode = c.arg(0);
        if (mode == "fail") {
            c.need(2, "login fail CODE");
            // Going through an integer checks the code and gives it one spelling: "007" is stored
            // and shown as 7.
            std::string code = std::to_string(c.integer(1));
            SetAnswer(c, keys::kLoginSetting, "fail " + code, "login fail " + code);
        } else if (mode == "stored" || mode == "none" || mode == "cancel") {
            SetAnswer(c, keys::kLoginSetting, mode, "login " + mode);
        } else {
            c.Error("usage: login stored|none|fail CODE|cancel");
        }
    });
    Driver::Register("antiaddiction", [](Context& c) {
        c.need(1, "antiaddiction CODE");
        std::string code = std::to_string(c.integer(0));
        SetAnswer(c, keys::kAntiAddictionSetting, code, "antiaddiction " + code);
    });
    Driver::Register("ad", [](Context& c) {
        c.need(1, "ad grant|deny|never");
        const std::string& answer = c.arg(0);
        if (answer != "grant" && answer != "deny" && answer != "never")
            c.Error("usage: ad grant|deny|never");
        SetAnswer(c, keys::kAdAnswerSetting, answer, "ad " + answer);
    });

    Driver::Register("events", [](Context& c) {
        // Without an argument the empty name lets every tracked event through.
        auto events = EventsSinceMark(c.argc() > 0 ? c.arg(0) : "");
        if (events.empty()) c.Out("(none)");
        for (auto& e : events) c.Out(Describe(e));
    });
    Driver::Register("expect event", [](Context& c) {
        c.need(1, "expect event NAME [N|{JSON}]");
        auto events = EventsSinceMark(c.arg(0));
        if (c.argc() == 1) {
            c.Expect(!events.empty(), "none was sent");
            return;
        }
        // The opening brace picks the form: "{" starts a set of properties, anything else must be
        // a whole number of sends.
        if (!c.arg(1).starts_with('{')) {
            // The count is exact, so 0 holds when the event was not sent since the mark.
            int want = c.integer(1);
            int got = SendCount(events);
            c.Expect(got == want, "it was sent " + std::to_string(got) + " times");
            return;
        }
        // Takes the raw rest of the line instead of one argument, because JSON may contain blanks
        // and quotes that splitting into words would not keep.
        auto want = engine::ParseJson(c.rest(1));
        if (!want || !want->is_object()) c.Error("expected a JSON object of properties");
        // One single event must hold all the wanted properties; they are not gathered from
        // several.
        bool found = std::any_of(events.begin(), events.end(),
                                 [&](const Sent& e) { return Holds(Properties(e), *want); });
        c.Expect(found, "no such event; " + Listed(events));
    });
    Driver::Register("expect noevent", [](Context& c) {
        c.need(1, "expect noevent NAME");
        auto events = EventsSinceMark(c.arg(0));
        c.Expect(events.empty(), Listed(events));
    });
}

}  // namespace driver
