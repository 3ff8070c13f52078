/*
 * Runs component hooks in order and frees objects and components, working from one shared set of
 * lists. A component that goes live is awoken once, put on the update list and queued for Start;
 * RunStarts marks it started, and the update passes skip it until then. Going dark takes it off
 * the list. Destruction can be queued: timed entries move to the destroy queue when due, and
 * ProcessDestroys empties the queues, then closes the gaps in the update list.
 */
#include "engine/scene/lifecycle.h"

#include <algorithm>
#include <vector>

#include "engine/base/time.h"
#include "engine/scene/scene.h"

namespace engine::detail {
namespace {

struct Lists {
    std::vector<Component*> updates;
    bool updatesDirty = false;
    std::vector<Ref<Component>> starts;
    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    struct Timed {
        Ref<GameObject> obj;
        double at;
    };
    std::vector<Timed> timed;
};

Lists& L() {
    static Lists l;
    return l;
}

void AddToUpdates(Component* c) {
    auto& l = L();
    if (c->life().updateIndex >= 0) return;
    c->life().updateIndex = static_cast<int>(l.updates.size());
    l.updates.push_back(c);
}

// Leaves a null in place of the entry instead of erasing it, so a running update pass keeps its
// position and the other components' updateIndex values stay right until CompactUpdateList.
void RemoveFromUpdates(Component* c) {
    int i = c->life().updateIndex;
    if (i < 0) return;
    L().updates[i] = nullptr;
    L().updatesDirty = true;
    c->life().updateIndex = -1;
}

}  // namespace

void ComponentGoesLive(Component* c) {
    GameObject* go = c->gameObject();
    auto& life = c->life();
    if (!life.awoken) {
        life.awoken = true;
        c->Awake();
    }
    // Checked after Awake, because that hook may itself have disabled the component or deactivated
    // its object. enabledCalled keeps OnEnable from running twice without an OnDisable in between.
    if (life.destroyed || !go->activeInHierarchy() || !c->enabled() || life.enabledCalled) return;
    life.enabledCalled = true;
    AddToUpdates(c);
    if (!life.started && !life.startQueued) {
        life.startQueued = true;
        L().starts.emplace_back(c);
    }
    c->OnEnable();
}

void ComponentGoesDark(Component* c, bool objectDeactivated) {
    auto& life = c->life();
    // Routines end when the object is deactivated, but go on when only the component is disabled.
    if (objectDeactivated) c->StopAllRoutines();
    if (!life.enabledCalled) return;
    life.enabledCalled = false;
    RemoveFromUpdates(c);
    c->OnDisable();
}

void RunStarts() {
    auto& starts = L().starts;
    // The size is read again on each turn, so components that go live inside a Start hook get
    // their own Start in this same pass.
    for (size_t i = 0; i < starts.size(); ++i) {
        Component* c = starts[i].get();
        if (!c) continue;
        // Cleared even when Start is skipped, so a component disabled before its turn is queued
        // again the next time it goes live.
        c->life().startQueued = false;
        if (c->life().started || !c->life().enabledCalled) continue;
        c->life().started = true;
        c->Start();
    }
    for (auto& r : starts)
        if (auto* c = r.get()) c->life().startQueued = false;
    starts.clear();
}

void RunUpdates() {
    auto& u = L().updates;
    // Fixed before the loop: components appended by a hook are not visited in this pass.
    const size_t n = u.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = u[i];
        if (c && c->life().started) c->Update();
    }
}

void RunLateUpdates() {
    auto& u = L().updates;
    const size_t n = u.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = u[i];
        if (c && c->life().started) c->LateUpdate();
    }
}

// Closes the gaps and renumbers in step: [A, null, C] becomes [A, C], and C's updateIndex goes
// from 2 to 1.
void CompactUpdateList() {
    auto& l = L();
    if (!l.updatesDirty) return;
    size_t w = 0;
    for (size_t r = 0; r < l.updates.size(); ++r) {
        Component* c = l.updates[r];
        if (!c) continue;
        c->life().updateIndex = static_cast<int>(w);
        l.updates[w++] = c;
    }
    l.updates.resize(w);
    l.updatesDirty = false;
}

void QueueDestroy(GameObject* obj) {
    if (!obj || obj->destroyPending()) return;
    obj->MarkDestroyPending();
    L().destroyObjects.emplace_back(obj);
}

void QueueDestroy(Component* c) {
    // Duplicates are harmless here: once the first entry is processed, the Ref in the second reads
    // null and is passed over.
    if (c) L().destroyComponents.emplace_back(c);
}

void QueueTimedDestroy(GameObject* obj, double at) {
    if (obj) L().timed.push_back({Ref<GameObject>(obj), at});
}

void RunTimedDestroys() {
    auto& t = L().timed;
    const double now = Time::time();
    for (size_t i = 0; i < t.size();) {
        if (!t[i].obj) {
            t.erase(t.begin() + i);
        } else if (now >= t[i].at) {
            // Taken out before the erase, which shifts the later entries down; i then already
            // names the next one and must not advance.
            GameObject* o = t[i].obj.get();
            t.erase(t.begin() + i);
            QueueDestroy(o);
        } else {
            ++i;
        }
    }
}

void ProcessDestroys() {
    auto& l = L();
    // Hooks may destroy more; those go in the same pass.
    while (!l.destroyComponents.empty() || !l.destroyObjects.empty()) {
        // The queue is moved out so that hooks can append to the member list without disturbing
        // this loop; the outer loop picks up what they added.
        auto comps = std::move(l.destroyComponents);
        l.destroyComponents.clear();
        for (auto& r : comps)
            if (auto* c = r.get()) DestroyNow(c);
        auto objs = std::move(l.destroyObjects);
        l.destroyObjects.clear();
        for (auto& r : objs)
            if (auto* o = r.get()) DestroyNow(o);
    }
    CompactUpdateList();
}

namespace {
// Goes from parent to children. Components that were never awoken get no OnDestroy, and the
// destroyed flag is set before the hook so that it runs once.
void RunOnDestroy(GameObject* obj) {
    for (auto& c : obj->components()) {
        auto& life = c->life();
        if (life.awoken && !life.destroyed) {
            life.destroyed = true;
            c->OnDestroy();
        }
    }
    // Children may be removed by hooks; walk a copy of live handles.
    std::vector<Ref<GameObject>> kids(obj->children().begin(), obj->children().end());
    for (auto& k : kids)
        if (auto* ch = k.get()) RunOnDestroy(ch);
}
}  // namespace

void DestroyNow(GameObject* obj) {
    Ref<GameObject> self(obj);
    // OnDisable first, for the whole subtree, as on deactivation.
    if (obj->activeInHierarchy()) {
        bool was = obj->activeSelf();
        // Switching the object off runs the subtree's disable hooks through RefreshActive. The old
        // flag is put back afterwards, so OnDestroy sees the activeSelf value from before
        // destruction.
        obj->SetActiveRaw(false);
        obj->RefreshActive();
        if (!self) return;
        obj->SetActiveRaw(was);
    }
    RunOnDestroy(obj);
    if (!self) return;
    // The parent or the scene must drop its raw pointer before the object is deleted.
    if (obj->parent()) {
        obj->LeaveParent();
    } else {
        SceneManager::RemoveRoot(obj);
    }
    delete obj;
}

void DestroyNow(Component* c) {
    Ref<Component> self(c);
    GameObject* go = c->gameObject();
    ComponentGoesDark(c, false);
    if (!self) return;
    if (c->life().awoken && !c->life().destroyed) {
        c->life().destroyed = true;
        c->OnDestroy();
    }
    if (!self) return;
    // DetachComponent hands over ownership, so the component is freed by the reset, after it has
    // left the object's list.
    auto owned = go->DetachComponent(c);
    owned.reset();
}

void ForgetComponent(Component* c) {
    RemoveFromUpdates(c);
}

void ClearLifecycle() {
    auto& l = L();
    l.updates.clear();
    l.updatesDirty = false;
    l.starts.clear();
    l.destroyObjects.clear();
    l.destroyComponents.clear();
    l.timed.clear();
}

}  // namespace engine::detail
