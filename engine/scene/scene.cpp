/*
 * Keeps the loaded scenes in load order with one active scene, and builds, installs and unloads
 * them by name. A request made during a frame is queued for ApplyPending, while one made outside
 * runs at once; an asynchronous load advances through Step, building in one call and installing in
 * a later one. Each kind of load gets detached roots from BuildScene and puts them in the game
 * through Install. Everything shares one State without locks, so the calls belong on one thread.
 */
#include "engine/scene/scene.h"
#include "engine/base/asset_paths.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene_load_events.h"
#include "engine/scene/scene_loader.h"

namespace engine {
namespace {

struct Pending {
    std::string name;
    LoadMode mode;
};

// An asynchronous load between its request and its installation. Until Install takes them, the
// built roots belong to no scene, so Clear has to delete them from here.
struct Building {
    std::shared_ptr<AsyncLoad> op;
    bool built = false;
    std::vector<GameObject*> roots;
    nlohmann::json sections;
    std::vector<std::function<void(const AsyncLoad&)>> whenLoaded;
};

struct State {
    std::string folder = SourceAssets() + "/scenes";
    std::vector<std::unique_ptr<Scene>> scenes;
    // Held apart from scenes, so a Single load, which empties that list, leaves it alone.
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    // Handles start at 1, and Clear does not reset the counter, so a handle is not given out
    // twice.
    int nextHandle = 1;
    std::vector<Pending> pendingLoads;
    std::vector<std::string> pendingUnloads;
    std::vector<Building> async;
    std::string lastError;
    SceneSource source;
};

State& St() {
    static State s;
    return s;
}

void DestroyRoots(Scene* s) {
    // Destruction hooks may add roots (a manager created on the fly): repeat, bounded.
    for (int round = 0; round < 8 && !s->roots.empty(); ++round) {
        // Walks a copy, since destroying objects may change s->roots; each Ref is tested when its
        // turn comes, as an earlier destruction may have taken that object too.
        auto roots = s->roots;
        std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
        for (auto& r : refs)
            if (auto* o = r.get()) detail::DestroyNow(o);
    }
}

// The roots go while the scene is still listed, so their hooks can find it by name. The erase
// frees the scene, and s must not be used afterwards.
void UnloadNow(Scene* s) {
    DestroyRoots(s);
    auto& v = St().scenes;
    if (St().active == s) St().active = nullptr;
    v.erase(std::remove_if(v.begin(), v.end(), [s](auto& p) { return p.get() == s; }), v.end());
    // The most recently added scene takes over: with A, B and C loaded and B active, unloading B
    // makes C active.
    if (!St().active && !v.empty()) St().active = v.back().get();
}

Scene* Install(const std::string& name, const std::string& file, LoadMode mode,
               std::vector<GameObject*>& roots, const nlohmann::json& sections) {
    auto& st = St();
    if (mode == LoadMode::Single) {
        while (!st.scenes.empty()) UnloadNow(st.scenes.back().get());
    }
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    scene->file = file;
    scene->handle = st.nextHandle++;
    Scene* raw = scene.get();
    // The scene is listed and active before its roots are attached, so whatever AddRoot sets off
    // already finds it. The sections run last, when the roots are in place.
    st.scenes.push_back(std::move(scene));
    if (mode == LoadMode::Single || !st.active) st.active = raw;
    for (auto* r : roots) SceneManager::AddRoot(raw, r);
    SceneLoader::RunSections(sections, file);
    return raw;
}

bool BuildScene(const std::string& name, std::vector<GameObject*>& roots, nlohmann::json& sections,
                std::string& error) {
    if (St().source) return St().source(name, roots, sections, error);
    return SceneLoader::BuildFile(name + ".json", roots, sections, error);
}

// Builds before anything is unloaded: a failed Single load leaves the current scenes as they were.
bool LoadNow(const std::string& name, LoadMode mode) {
    std::vector<GameObject*> roots;
    nlohmann::json sections;
    std::string error;
    std::string file = name + ".json";
    if (!BuildScene(name, roots, sections, error)) {
        St().lastError = error;
        Log::Error(error);
        return false;
    }
    Install(name, file, mode, roots, sections);
    return true;
}

}  // namespace

void SceneManager::SetSceneFolder(std::string folder) {
    St().folder = std::move(folder);
}
const std::string& SceneManager::SceneFolder() {
    return St().folder;
}
void SceneManager::SetSceneSource(SceneSource source) {
    St().source = std::move(source);
}
const std::string& SceneManager::lastError() {
    return St().lastError;
}

bool SceneManager::LoadScene(const std::string& name, LoadMode mode) {
    if (Engine::inFrame()) {
        // True here means only that the load was queued; if it fails later, that shows in the log
        // and in lastError.
        St().pendingLoads.push_back({name, mode});
        return true;
    }
    return LoadNow(name, mode);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name, LoadMode mode) {
    auto op = std::make_shared<AsyncLoad>();
    op->name = name;
    op->mode = mode;
    St().async.push_back({op, false, {}, {}, {}});
    return op;
}

void SceneManager::Step() {
    auto& st = St();
    // The index moves on only when an entry stays, because erasing one shifts the next into its
    // place.
    for (size_t i = 0; i < st.async.size();) {
        auto& b = st.async[i];
        if (!b.built) {
            std::string error;
            if (!BuildScene(b.op->name, b.roots, b.sections, error)) {
                b.op->failed = true;
                b.op->isDone = true;
                b.op->error = error;
                st.lastError = error;
                Log::Error(error);
                st.async.erase(st.async.begin() + i);
                continue;
            }
            b.built = true;
            b.op->progress = 0.9f;
            ++i;
            continue;  // activation no earlier than the next frame
        }
        if (!b.op->allowSceneActivation) {
            ++i;
            continue;
        }
        // Takes everything out of the entry and erases it first: Install and the callbacks may
        // request further loads, which can reallocate st.async and leave b dangling.
        auto op = b.op;
        auto roots = std::move(b.roots);
        auto sections = std::move(b.sections);
        auto whenLoaded = std::move(b.whenLoaded);
        st.async.erase(st.async.begin() + i);
        op->scene = Install(op->name, op->name + ".json", op->mode, roots, sections);
        op->progress = 1;
        op->isDone = true;
        for (auto& done : whenLoaded) done(*op);
    }
}

void WhenSceneLoaded(const std::shared_ptr<AsyncLoad>& load,
                     std::function<void(const AsyncLoad&)> done) {
    if (!load || !done) return;
    for (auto& b : St().async)
        if (b.op == load) {
            b.whenLoaded.push_back(std::move(done));
            return;
        }
    // The load is no longer listed, so it is over; a failed one drops the callback.
    if (load->isDone && !load->failed) done(*load);
}

void SceneManager::ApplyPending() {
    auto& st = St();
    // Moves the lists out, so a request queued while these run waits for the next call. Unloads go
    // first: unloading A and loading A additively in one frame replaces it, whichever was asked
    // first.
    auto unloads = std::move(st.pendingUnloads);
    st.pendingUnloads.clear();
    for (auto& n : unloads)
        if (Scene* s = Find(n)) UnloadNow(s);
    auto loads = std::move(st.pendingLoads);
    st.pendingLoads.clear();
    for (auto& p : loads) LoadNow(p.name, p.mode);
}

void SceneManager::UnloadScene(const std::string& name) {
    if (Engine::inFrame()) {
        St().pendingUnloads.push_back(name);
        return;
    }
    if (Scene* s = Find(name)) UnloadNow(s);
}

Scene* SceneManager::CreateScene(const std::string& name, bool makeActive) {
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    scene->handle = St().nextHandle++;
    Scene* raw = scene.get();
    St().scenes.push_back(std::move(scene));
    if (makeActive || !St().active) St().active = raw;
    return raw;
}

// Creates an empty scene when none is active, so the result is not null, even right after Clear.
Scene* SceneManager::ActiveScene() {
    if (!St().active) CreateScene("Untitled");
    return St().active;
}

void SceneManager::SetActiveScene(Scene* scene) {
    St().active = scene;
}

// With duplicate names the first loaded wins. The persistent scene is not searched, so UnloadScene
// cannot reach it.
Scene* SceneManager::Find(const std::string& name) {
    for (auto& s : St().scenes)
        if (s->name == name) return s.get();
    return nullptr;
}

Scene* SceneManager::PersistentScene() {
    auto& st = St();
    if (!st.persistent) {
        st.persistent = std::make_unique<Scene>();
        st.persistent->name = "DontDestroyOnLoad";
        st.persistent->persistent = true;
        st.persistent->handle = st.nextHandle++;
    }
    return st.persistent.get();
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : St().scenes) out.push_back(s.get());
    if (St().persistent) out.push_back(St().persistent.get());
    return out;
}

void SceneManager::AddRoot(Scene* scene, GameObject* obj) {
    // The object's scene and its list entry are set before RefreshActive, which may depend on
    // them.
    obj->SetSceneOfRoot(scene);
    scene->roots.push_back(obj);
    obj->RefreshActive();
}

// Takes the object out of whichever scene lists it, the persistent one included, without deleting
// it.
void SceneManager::RemoveRoot(GameObject* obj) {
    for (Scene* s : LoadedScenes()) {
        auto& r = s->roots;
        auto it = std::find(r.begin(), r.end(), obj);
        if (it != r.end()) {
            r.erase(it);
            break;
        }
    }
    obj->SetSceneOfRoot(nullptr);
}

void SceneManager::Clear() {
    auto& st = St();
    while (!st.scenes.empty()) UnloadNow(st.scenes.back().get());
    if (st.persistent) {
        DestroyRoots(st.persistent.get());
        // Anything made by a hook during the last round goes too.
        while (!st.scenes.empty()) UnloadNow(st.scenes.back().get());
        st.persistent.reset();
    }
    // Roots built but not yet installed are in no scene, so the unloading above missed them.
    // Waiting callbacks are dropped uncalled.
    for (auto& b : st.async)
        for (auto* r : b.roots) delete r;
    st.async.clear();
    st.pendingLoads.clear();
    st.pendingUnloads.clear();
    st.active = nullptr;
    st.lastError.clear();
    st.source = nullptr;
}

}  // namespace engine
