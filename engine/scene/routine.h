#pragma once
// Timed routines as C++20 coroutines. A component starts one with StartRoutine;
// inside it:
//   co_await WaitSeconds{1.5f};     // game time: stands still at time scale 0
//   co_await WaitRealSeconds{0.1f}; // real time
//   co_await NextFrame{};
//   co_await WaitUntil{[&] { return done; }};
//   co_await OtherRoutine();        // runs the other routine to its end first
// Every wait lasts at least until the next frame.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Component;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until };

struct RoutineState {
    uint64_t id = 0;
    std::string name;
    Component* owner = nullptr;
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;  // innermost routine to resume
    WaitKind wait = WaitKind::None;
    double until = 0;
    int64_t notBeforeFrame = 0;
    std::function<bool()> predicate;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        auto h = h_;
        h_ = {};
        return h;
    }

    // Awaiting a routine runs it inside the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

namespace detail {
inline RoutineState* StateOf(Routine::Handle h) {
    return h.promise().state;
}
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate && predicate(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// The scheduler: one per engine.
class Routines {
  public:
    static RoutineHandle Start(Component* owner, Routine routine, std::string name);
    static void Stop(RoutineHandle handle);
    static void StopAllOf(Component* owner);
    static void StopNamed(Component* owner, const std::string& name);
    static bool IsRunning(RoutineHandle handle);
    // Resumes every routine whose wait is over (the frame loop calls it once a frame).
    static void Step();
    static size_t Count();
    static void Clear();
};

}  // namespace engine
