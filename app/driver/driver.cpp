/*
 * Keeps the command table and the frame and mark hooks in process-wide lists, and runs parsed
 * script lines against them. Run finds the handler for each line and calls it with a Context,
 * through which the handler reads its arguments and reports its result. A bad argument or an
 * unknown command travels as a ScriptError to Run, which prints it and ends the script. A failed
 * expectation is only counted, and ends the script early only in fail-fast mode. Commands must be
 * registered before Run reaches a line that uses them.
 */
#include "app/driver/driver.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/driver/paths.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"

namespace driver {
namespace {

// A function-local static is built on first use, so a registration made early in startup still
// finds a constructed map.
std::map<std::string, Handler>& Commands() {
    static std::map<std::string, Handler> m;
    return m;
}
std::vector<std::function<void()>>& MarkHooks() {
    static std::vector<std::function<void()>> v;
    return v;
}
std::vector<std::function<void()>>& FrameHooks() {
    static std::vector<std::function<void()>> v;
    return v;
}
std::vector<std::function<void()>>& BeforeFrameHooks() {
    static std::vector<std::function<void()>> v;
    return v;
}

}  // namespace

// Counts from the first word after the command: in "expect pref K 5" argStart is 2, so arg(1) is
// words[3]. The message counts from one.
const std::string& Context::arg(size_t i) const {
    if (argStart + i >= line.words.size()) Error("missing argument " + std::to_string(i + 1));
    return line.words[argStart + i];
}

double Context::number(size_t i) const {
    const std::string& s = arg(i);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12x" is refused. An empty string
    // needs its own test because there the end pointer already sits on the terminator. The finite
    // test drops "inf", "nan" and overflow such as 1e999.
    if (s.empty() || *end != '\0' || !std::isfinite(v)) Error("not a number: " + s);
    return v;
}

double Context::seconds(size_t i) const {
    double v = number(i);
    if (v < 0 || v > kMaxSeconds)
        Error("a time from 0 to " + std::to_string(static_cast<int64_t>(kMaxSeconds)) + " s, not " +
              arg(i));
    return v;
}

uint64_t Context::unsignedInteger(size_t i) const {
    const std::string& s = arg(i);
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Overflow shows in ec, trailing characters in p. from_chars skips no blanks and takes no "+",
    // and for this unsigned type no "-" either.
    if (ec != std::errc() || p != s.data() + s.size())
        Error("not a whole number from 0 to 18446744073709551615: " + s);
    return v;
}

int Context::integer(size_t i) const {
    const std::string& s = arg(i);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) Error("not a whole number: " + s);
    return v;
}

bool Context::boolean(size_t i) const {
    const std::string& s = arg(i);
    if (s == "true") return true;
    if (s == "false") return false;
    Error("expected true or false, got " + s);
}

void Context::need(size_t n, const char* usage) const {
    if (argc() < n) Error(std::string("usage: ") + usage);
}

std::string Context::rest(size_t i) const {
    arg(i);  // a script error when the line has no such argument
    return line.raw.substr(line.offsets[argStart + i]);
}

engine::GameObject* Context::object(size_t i) const {
    engine::GameObject* o = ResolvePath(arg(i));
    if (!o) Error("no object at " + arg(i));
    return o;
}

void Context::Out(const std::string& text) const {
    driver.out() << text << "\n";
}

void Context::Expect(bool ok, const std::string& what) const {
    driver.Count(ok);
    if (ok) {
        driver.out() << "ok line " << line.number << ": " << line.raw << "\n";
    } else {
        driver.out() << "FAIL line " << line.number << ": " << line.raw << ": " << what << "\n";
        if (driver.failFast()) driver.RequestStop();
    }
}

void Context::Error(const std::string& message) const {
    throw ScriptError{message};
}

void Driver::Register(const std::string& name, Handler handler) {
    // A second registration under the same name replaces the first handler.
    Commands()[name] = std::move(handler);
}
void Driver::OnMark(std::function<void()> fn) {
    MarkHooks().push_back(std::move(fn));
}
void Driver::OnFrame(std::function<void()> fn) {
    FrameHooks().push_back(std::move(fn));
}

void Driver::OnBeforeFrame(std::function<void()> fn) {
    BeforeFrameHooks().push_back(std::move(fn));
}

void Driver::Frame() {
    for (auto& f : BeforeFrameHooks()) f();
    engine::Engine::RunFrame(1.0 / 60);
    for (auto& f : FrameHooks()) f();
}

void Driver::RunFor(double seconds) {
    // Rounds to the nearest whole frame: 0.01 s is 0.6 and runs one frame, 0.005 s is 0.3 and runs
    // none.
    long n = std::lround(seconds * 60);
    for (long i = 0; i < n; ++i) Frame();
}

void Driver::Mark(int64_t logFrom) {
    // Set before the hooks run, so with the default start a line logged by a hook belongs to the
    // new window.
    logMark_ = logFrom >= 0 ? logFrom : engine::Log::NextNumber();
    for (auto& f : MarkHooks()) f();
}

int Driver::Run(const std::vector<Line>& lines) {
    int status = 0;
    for (const Line& line : lines) {
        // A requested stop takes effect here, between lines; the command that asked for it runs to
        // its end.
        if (stop_) break;
        const auto& w = line.words;
        if (w.empty()) continue;
        std::string key = w[0];
        size_t argStart = 1;
        // The two-word name wins only if it is registered. Otherwise the key stays the first word,
        // and the second word becomes argument 0.
        if ((w[0] == "expect" || w[0] == "until") && w.size() >= 2 &&
            Commands().count(w[0] + " " + w[1])) {
            key = w[0] + " " + w[1];
            argStart = 2;
        }
        auto it = Commands().find(key);
        try {
            if (it == Commands().end()) throw ScriptError{"unknown command " + key};
            Context ctx{*this, line, argStart};
            it->second(ctx);
        } catch (const ScriptError& e) {
            out_ << "ERROR line " << line.number << ": " << line.raw << ": " << e.message << "\n";
            status = 2;
            break;
        }
    }
    // A script error keeps its status 2 even when expectations failed before it.
    if (status == 0 && failed_ > 0) status = 1;
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    return status;
}

}  // namespace driver
