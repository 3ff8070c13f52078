/*
 * Keeps named pools of template copies and lends them out by switching them on and off. Get
 * prefers a free instance and otherwise copies the template within the size limit; Return switches
 * the instance off now or records a due time. RunDueReturns, installed as an engine system by the
 * first Register, carries out the delayed returns. Instances are held through Refs, so ones
 * destroyed elsewhere read null and are pruned before a pool is used or counted.
 */
#include "engine/scene/pool.h"

#include <unordered_map>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/engine.h"
#include "engine/scene/fields.h"

namespace engine {
namespace {

struct Instance {
    Ref<GameObject> obj;
    bool inUse = false;
    bool returnPending = false;
    double returnAt = 0;  // game time
};

struct PoolData {
    Ref<GameObject> templ;
    Ref<GameObject> parent;
    // Tells a pool registered without a parent from one whose parent has since been destroyed, as
    // both leave the parent Ref null.
    bool hasParent = false;
    int maxSize = 0;
    std::vector<Instance> instances;
};

struct State {
    std::unordered_map<std::string, PoolData> pools;
    int pendingReturns = 0;
};

State& St() {
    static State s;
    return s;
}

void Prune(PoolData& p) {
    std::erase_if(p.instances, [](const Instance& i) { return !i.obj; });
}

// Searches every pool in turn. The result points into a pool's vector, so it holds only until
// instances are added to or pruned from that pool.
Instance* FindInstance(GameObject* obj, PoolData** poolOut = nullptr) {
    for (auto& [name, p] : St().pools)
        for (auto& i : p.instances)
            if (i.obj.get() == obj) {
                if (poolOut) *poolOut = &p;
                return &i;
            }
    return nullptr;
}

// The bookkeeping is finished before SetActive, whose hooks may call back into the pool. Taking an
// instance back early also cancels its delayed return.
void TakeBack(Instance& i) {
    if (i.returnPending) --St().pendingReturns;
    i.returnPending = false;
    i.inUse = false;
    if (GameObject* o = i.obj.get()) o->SetActive(false);
}

void RunDueReturns() {
    auto& st = St();
    if (st.pendingReturns == 0) return;
    double now = Time::time();
    // Due objects are gathered first and looked up again afterwards, because the hooks run by
    // TakeBack may change the vectors being walked or return an instance themselves.
    std::vector<Ref<GameObject>> due;
    for (auto& [name, p] : st.pools)
        for (auto& i : p.instances)
            if (i.returnPending && now >= i.returnAt - 1e-9) due.push_back(i.obj);
    for (auto& r : due)
        if (Instance* i = FindInstance(r.get()); i && i->returnPending) TakeBack(*i);
}

void Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Engine::AddSystem(Phase::Tweens, RunDueReturns);
    Engine::AddShutdownHook([] { Pool::Clear(); });
}

}  // namespace

// Registering a name again changes the template, parent and limit for later copies but keeps the
// existing instances. A negative maxSize becomes 0, which means no limit.
void Pool::Register(const std::string& pool, GameObject* templ, int maxSize, GameObject* parent) {
    Install();
    PoolData& p = St().pools[pool];
    p.templ = templ;
    p.parent = parent;
    p.hasParent = parent != nullptr;
    p.maxSize = maxSize > 0 ? maxSize : 0;
}

bool Pool::Has(const std::string& pool) {
    return St().pools.count(pool) != 0;
}

GameObject* Pool::Get(const std::string& pool, Vec3 position, Quat rotation) {
    auto it = St().pools.find(pool);
    if (it == St().pools.end()) {
        Log::Warning("no object pool named " + pool);
        return nullptr;
    }
    PoolData& p = it->second;
    // Destroyed instances must not count towards the limit: with maxSize 3 and one of three
    // instances destroyed, two remain and a new copy can be made.
    Prune(p);
    Instance* pick = nullptr;
    for (auto& i : p.instances)
        if (!i.inUse) {
            pick = &i;
            break;
        }
    if (!pick) {
        if (p.maxSize > 0 && static_cast<int>(p.instances.size()) >= p.maxSize) return nullptr;
        GameObject* templ = p.templ.get();
        if (!templ) {
            Log::Warning("the template of object pool " + pool + " is gone");
            return nullptr;
        }
        // If the registered parent has been destroyed this is null, and the copy becomes a root of
        // the active scene.
        GameObject* parent = p.hasParent ? p.parent.get() : templ->parent();
        GameObject* copy = Instantiate(templ, parent);
        if (!copy) return nullptr;
        // Switched off so that a new instance is activated below in the same way as a reused one,
        // after it has been placed.
        copy->SetActive(false);
        p.instances.push_back({copy});
        pick = &p.instances.back();
    }
    GameObject* obj = pick->obj.get();
    // Marked before activation, so a hook that calls Get on this pool cannot be given the same
    // instance. From here obj is used instead of pick, which such a call could leave dangling.
    pick->inUse = true;
    obj->transform().SetPosition(position);
    obj->transform().SetRotation(rotation);
    obj->SetActive(true);
    return obj;
}

void Pool::Return(GameObject* obj, float delaySeconds) {
    if (!obj) return;
    Instance* i = FindInstance(obj);
    if (!i) {
        Log::Warning("returned to no pool: " + obj->Path());
        return;
    }
    if (!i->inUse) return;
    if (delaySeconds <= 0) {
        TakeBack(*i);
        return;
    }
    // A repeated delayed return replaces the due time but is counted once: a delay of 2 at time 10
    // gives 12, and a further call at 11 with a delay of 3 moves it to 14.
    if (!i->returnPending) ++St().pendingReturns;
    i->returnPending = true;
    i->returnAt = Time::time() + delaySeconds;
}

int Pool::FreeCount(const std::string& pool) {
    auto it = St().pools.find(pool);
    if (it == St().pools.end()) return 0;
    Prune(it->second);
    int n = 0;
    for (auto& i : it->second.instances) n += i.inUse ? 0 : 1;
    return n;
}

int Pool::InUseCount(const std::string& pool) {
    auto it = St().pools.find(pool);
    if (it == St().pools.end()) return 0;
    Prune(it->second);
    int n = 0;
    for (auto& i : it->second.instances) n += i.inUse ? 1 : 0;
    return n;
}

void Pool::Clear() {
    St() = State{};
}

void PoolTemplate::Describe(TypeBuilder<PoolTemplate>& b) {
    b.Field("poolName", &PoolTemplate::poolName)
        .Field("prefab", &PoolTemplate::prefab)
        .Field("maxSize", &PoolTemplate::maxSize)
        .Field("preload", &PoolTemplate::preload);
}

void PoolTemplate::Start() {
    if (poolName.empty() || !prefab) {
        Log::Warning("pool template without a name or a prefab: " + gameObject()->Path());
        return;
    }
    Pool::Register(poolName, prefab.get(), maxSize);
    // All instances are held until the loop ends; returning each at once would make Get hand out
    // the same one again. With maxSize 2 and preload 4, the last two calls give null and two are
    // made.
    std::vector<GameObject*> made;
    for (int i = 0; i < preload; ++i)
        if (GameObject* o =
                Pool::Get(poolName, prefab->transform().position(), prefab->transform().rotation()))
            made.push_back(o);
    for (GameObject* o : made) Pool::Return(o);
}

void RegisterPoolComponents() {
    Components::Register<PoolTemplate>();
}

}  // namespace engine
