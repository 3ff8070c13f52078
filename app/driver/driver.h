#pragma once
// The headless driver: runs a script of commands against the game, frame by
// frame, and counts the expectations that held and failed.
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/driver/script.h"

namespace engine {
class GameObject;
}

namespace driver {

class Driver;

// A script error (unknown command, missing path, bad arguments): the run stops
// with status 2.
struct ScriptError {
    std::string message;
};

// The longest span of time one command may run the game for (about 115 days).
inline constexpr double kMaxSeconds = 1e7;

struct Context {
    Driver& driver;
    const Line& line;
    size_t argStart;  // index of the first argument in line.words

    size_t argc() const { return line.words.size() - argStart; }
    const std::string& arg(size_t i) const;
    bool quoted(size_t i) const { return line.quoted[argStart + i]; }
    double number(size_t i) const;
    // A span of time to run for, from 0 to kMaxSeconds: a longer one would hang the run.
    double seconds(size_t i) const;
    int integer(size_t i) const;
    uint64_t unsignedInteger(size_t i) const;
    bool boolean(size_t i) const;
    void need(size_t n, const char* usage) const;
    engine::GameObject* object(size_t i) const;  // resolves the path, or a script error
    // The line as written from argument i to its end (JSON keeps its quotes and blanks).
    std::string rest(size_t i) const;

    void Out(const std::string& text) const;
    void Expect(bool ok, const std::string& what) const;
    [[noreturn]] void Error(const std::string& message) const;
};

using Handler = std::function<void(Context&)>;

struct Hooks {
    // Starts the app at its first scene ("" ) or at the named one; false when it could not.
    std::function<bool(const std::string& scene)> boot;
    // Quits the app (quit hooks) and clears the engine, keeping the user data.
    std::function<void()> shutdown;
    // Renders the current frame to a PNG; false with a message when it cannot.
    std::function<bool(const std::string& file, std::string& error)> screenshot;
};

class Driver {
  public:
    explicit Driver(std::ostream& out) : out_(out) {}

    // Commands by name: "frames", or "expect text" for the expect forms.
    static void Register(const std::string& name, Handler handler);
    // Called at boot, restart and mark: each source of observations starts a new window.
    static void OnMark(std::function<void()> fn);
    // Runs after every frame the driver steps (local services, for instance).
    static void OnFrame(std::function<void()> fn);
    // Runs before every frame the driver steps.
    static void OnBeforeFrame(std::function<void()> fn);

    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    const Hooks& hooks() const { return hooks_; }
    void SetFailFast(bool on) { failFast_ = on; }

    // Runs the script; the exit status: 0 all held, 1 an expectation failed, 2 a script error.
    int Run(const std::vector<Line>& lines);

    // Steps one frame of 1/60 s.
    void Frame();
    void RunFor(double realSeconds);
    bool booted() const { return booted_; }
    void SetBooted(bool b) { booted_ = b; }
    // logFrom: the number of the log line the window starts at (default: the next one).
    void Mark(int64_t logFrom = -1);
    // The number of the first log line in the window of observation.
    int64_t logMark() const { return logMark_; }

    std::ostream& out() { return out_; }
    void Count(bool ok) { ok ? ++passed_ : ++failed_; }
    bool stopRequested() const { return stop_; }
    void RequestStop() { stop_ = true; }
    bool failFast() const { return failFast_; }

  private:
    std::ostream& out_;
    Hooks hooks_;
    bool failFast_ = false;
    bool booted_ = false;
    bool stop_ = false;
    int passed_ = 0;
    int failed_ = 0;
    int64_t logMark_ = 0;
};

void RegisterCoreCommands();
void RegisterUiCommands();
void RegisterEngineCommands();
void RegisterSaveCommands();
void RegisterPlatformCommands();
void RegisterCoreServiceCommands();
// The local game services: serve, requests, expect request / norequest / header.
void RegisterServiceCommands();

}  // namespace driver
