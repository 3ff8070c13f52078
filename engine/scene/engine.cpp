/*
 * Drives the program one frame at a time: a single process-wide state holds the registered
 * systems, and RunFrame slots them by phase between the scene, lifecycle and routine steps.
 * Pausing and quitting are flags that also notify components when they change. Shutdown clears
 * scenes, routines and flags but leaves systems and hooks registered.
 */
#include "engine/scene/engine.h"

#include <algorithm>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

struct System {
    int id;
    Phase phase;
    std::function<void()> fn;
};

struct State {
    std::vector<System> systems;
    std::vector<std::function<void()>> shutdownHooks;
    int nextId = 1;
    bool inFrame = false;
    bool paused = false;
    bool quit = false;
};

State& St() {
    static State s;
    return s;
}

void RunPhase(Phase p) {
    // A system may add or remove systems while it runs.
    auto copy = St().systems;
    // Systems of one phase run in the order they were added. One removed during the phase still
    // gets its call from the copy; one added waits for the next run of its phase.
    for (auto& s : copy)
        if (s.phase == p) s.fn();
}

// Gathers handles first and calls afterwards, so a hook may destroy components still to come:
// their handles read null and are skipped. Inactive objects are passed over with all below them;
// disabled components are still called.
template <class F>
void ForEachComponent(F&& f) {
    std::vector<Ref<Component>> all;
    for (Scene* s : SceneManager::LoadedScenes()) {
        std::vector<GameObject*> stack(s->roots.rbegin(), s->roots.rend());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy()) continue;
            for (auto& c : o->components()) all.emplace_back(c.get());
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
                stack.push_back(*it);
        }
    }
    for (auto& r : all)
        if (auto* c = r.get()) f(c);
}

}  // namespace

void Engine::RunFrame(double realDelta) {
    auto& st = St();
    st.inFrame = true;
    Time::Advance(realDelta);
    SceneManager::Step();
    RunPhase(Phase::Deliver);
    RunPhase(Phase::Input);
    detail::RunStarts();
    detail::RunUpdates();
    Routines::Step();
    RunPhase(Phase::Tweens);
    detail::RunTimedDestroys();
    RunPhase(Phase::Physics);
    detail::RunLateUpdates();
    RunPhase(Phase::Late);
    detail::ProcessDestroys();
    SceneManager::ApplyPending();
    // Cleared before Render, so a Destroy from a render system acts at once instead of being
    // queued.
    st.inFrame = false;
    RunPhase(Phase::Render);
}

bool Engine::inFrame() {
    return St().inFrame;
}

int Engine::AddSystem(Phase phase, std::function<void()> fn) {
    auto& st = St();
    st.systems.push_back({st.nextId, phase, std::move(fn)});
    return st.nextId++;
}

void Engine::RemoveSystem(int id) {
    auto& v = St().systems;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const System& s) { return s.id == id; }),
            v.end());
}

void Engine::SetPaused(bool paused) {
    if (St().paused == paused) return;
    St().paused = paused;
    ForEachComponent([paused](Component* c) { c->OnApplicationPause(paused); });
}

bool Engine::paused() {
    return St().paused;
}

void Engine::Quit() {
    if (St().quit) return;
    St().quit = true;
    ForEachComponent([](Component* c) { c->OnApplicationQuit(); });
}

bool Engine::quitRequested() {
    return St().quit;
}

void Engine::Shutdown() {
    auto& st = St();
    st.inFrame = false;
    SceneManager::Clear();
    Routines::Clear();
    detail::ClearLifecycle();
    Time::Reset();
    st.paused = false;
    st.quit = false;
    // A hook must not add hooks: the list is being walked.
    for (auto& hook : st.shutdownHooks) hook();
}

void Engine::AddShutdownHook(std::function<void()> fn) {
    St().shutdownHooks.push_back(std::move(fn));
}

}  // namespace engine
