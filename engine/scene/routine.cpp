/*
 * Runs coroutines as routines that wait for frames, times or conditions. Start registers a routine
 * and runs it at once to its first wait; each awaiter then records in the shared RoutineState what
 * to wait for and which coroutine to resume, and Step resumes those that are ready. Stopping,
 * finishing and failing all set the stopped flag, and Retire frees the frames once the routine is
 * not running. Retired states stay in the list until Compact, so Step can go through it by index.
 */
#include "engine/scene/routine.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/component.h"

namespace engine {

// A wait of seconds given as a float ends in the frame its decimal value names: 0.1f
// lies a little above 0.1, and six frames of 1/60 s must still be enough for it.
constexpr double kWaitSlack = 1e-6;
namespace {

struct Scheduler {
    // Owns the states. byId and each owner's routines hold plain pointers to them, which Retire
    // removes before Compact frees the state.
    std::vector<std::unique_ptr<RoutineState>> list;
    std::unordered_map<uint64_t, RoutineState*> byId;
    uint64_t nextId = 1;
    bool stepping = false;
};

Scheduler& S() {
    static Scheduler s;
    return s;
}

// The old wait is cleared before resuming, since the coroutine sets its next one before control
// comes back. While running is set, RequestStop only marks the routine, because a frame must not
// be destroyed while it executes.
void Resume(RoutineState* st) {
    st->wait = WaitKind::None;
    st->predicate = nullptr;
    st->running = true;
    st->leaf.resume();
    st->running = false;
}

// Frees the coroutine frames and forgets the routine (never while it runs).
void Retire(RoutineState* st) {
    // Destroying the outermost frame also runs the destructors of the Routine objects held in it,
    // which free the nested frames.
    if (st->root) {
        st->root.destroy();
        st->root = {};
    }
    if (st->owner) {
        auto& v = st->owner->routines();
        v.erase(std::remove(v.begin(), v.end(), st), v.end());
        st->owner = nullptr;
    }
    S().byId.erase(st->id);
    st->finished = true;
}

// Must not run during a Step pass, as erasing would shift entries under its index; Start therefore
// skips it while stepping is set.
void Compact() {
    auto& list = S().list;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const std::unique_ptr<RoutineState>& p) { return p->finished; }),
               list.end());
}

void RequestStop(RoutineState* st) {
    if (st->finished) return;
    st->stopped = true;
    if (!st->running) Retire(st);
    // A running routine is retired as soon as it suspends.
}

}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A nested routine passes control straight back to the one that awaited it: if A awaits B,
    // leaf is B until B ends, then A again. The outermost has no continuation, so the no-op handle
    // returns control to Resume.
    if (p.continuation) {
        p.state->leaf = p.continuation;
        return p.continuation;
    }
    p.state->wait = WaitKind::None;
    p.state->stopped = true;  // done: retire after the resume returns
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed");
    }
    // The state is shared by the whole chain, so a failure in a nested routine also ends the
    // routines awaiting it, once Resume returns.
    if (state) state->stopped = true;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// The child joins its parent's state and starts at once, without waiting a frame. Its own waits
// then make Step resume the child, not the parent.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& child = h_.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    child.state->leaf = h_;
    return h_;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto* st = detail::StateOf(h);
    st->leaf = h;
    st->wait = WaitKind::NextFrame;
    st->notBeforeFrame = Time::frameCount() + 1;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto* st = detail::StateOf(h);
    st->leaf = h;
    st->wait = WaitKind::GameSeconds;
    st->until = Time::time() + seconds;
    // Even a wait of zero seconds lets a frame pass: started in frame 10, it resumes in frame 11
    // at the earliest.
    st->notBeforeFrame = Time::frameCount() + 1;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto* st = detail::StateOf(h);
    st->leaf = h;
    st->wait = WaitKind::RealSeconds;
    st->until = Time::unscaledTime() + seconds;
    st->notBeforeFrame = Time::frameCount() + 1;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    auto* st = detail::StateOf(h);
    st->leaf = h;
    st->wait = WaitKind::Until;
    st->predicate = std::move(predicate);
    st->notBeforeFrame = Time::frameCount() + 1;
}

RoutineHandle Routines::Start(Component* owner, Routine routine, std::string name) {
    // Ownership of the frame moves from the Routine to the state, so the parameter's destructor
    // does not destroy it.
    auto h = routine.Release();
    if (!h) return {};
    auto& s = S();
    auto st = std::make_unique<RoutineState>();
    st->id = s.nextId++;
    st->name = std::move(name);
    st->owner = owner;
    st->root = h;
    st->leaf = h;
    h.promise().state = st.get();
    RoutineState* raw = st.get();
    const uint64_t id = raw->id;
    // Registered before the first resume, so code run by the routine can already find it through
    // its owner, for instance to stop it.
    s.byId[id] = raw;
    if (owner) owner->routines().push_back(raw);
    s.list.push_back(std::move(st));
    Resume(raw);
    if (raw->stopped) Retire(raw);
    // A routine that ended at once is freed here: only its id is kept.
    if (!s.stepping) Compact();
    return RoutineHandle{id};
}

void Routines::Stop(RoutineHandle handle) {
    auto it = S().byId.find(handle.id);
    if (it != S().byId.end()) RequestStop(it->second);
}

void Routines::StopAllOf(Component* owner) {
    // A copy, because retiring a routine erases it from the owner's own vector.
    auto copy = owner->routines();
    for (auto* st : copy) RequestStop(st);
}

void Routines::StopNamed(Component* owner, const std::string& name) {
    auto copy = owner->routines();
    for (auto* st : copy)
        if (st->name == name) RequestStop(st);
}

bool Routines::IsRunning(RoutineHandle handle) {
    auto it = S().byId.find(handle.id);
    return it != S().byId.end() && !it->second->stopped;
}

void Routines::Step() {
    auto& s = S();
    s.stepping = true;
    const int64_t frame = Time::frameCount();
    const double now = Time::time();
    const double realNow = Time::unscaledTime();
    // Routines started during this pass wait for the next one.
    const size_t n = s.list.size();
    for (size_t i = 0; i < n; ++i) {
        // The state's address stays valid even if a routine started during this pass makes the
        // list reallocate.
        RoutineState* st = s.list[i].get();
        if (st->finished || st->stopped || frame < st->notBeforeFrame) continue;
        bool ready = false;
        switch (st->wait) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::GameSeconds:
                ready = now >= st->until - kWaitSlack;
                break;
            case WaitKind::RealSeconds:
                ready = realNow >= st->until - kWaitSlack;
                break;
            case WaitKind::Until:
                // An empty predicate counts as fulfilled. The predicate runs with running unset,
                // so a stop requested inside it retires the routine at once, which is why the
                // flags are checked again below.
                ready = !st->predicate || st->predicate();
                break;
            case WaitKind::None:
                ready = true;
                break;
        }
        if (st->stopped || st->finished) continue;  // the predicate may stop it
        if (!ready) continue;
        Resume(st);
        if (st->stopped) Retire(st);
    }
    s.stepping = false;
    Compact();
}

size_t Routines::Count() {
    // Counts by id, since the list may still hold finished routines during a pass.
    return S().byId.size();
}

void Routines::Clear() {
    auto& s = S();
    for (auto& st : s.list)
        if (!st->finished) Retire(st.get());
    s.list.clear();
    s.byId.clear();
}

}  // namespace engine
