/*
 * Keeps the tree of game objects: creating, moving, copying, finding and destroying them. A parent
 * deletes its children and an object owns its components; the root's scene stands for the whole
 * tree. Whether an object is active follows from its own flag and its ancestors, and RefreshActive
 * carries a change down the tree and lets components go live or dark. Copies are built detached,
 * so their components go live only once the tree is complete and placed in a scene.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/scene.h"

namespace engine {

// Raised when an object's activeInHierarchy changes; the physics world compares it with the count
// its layer bits were made at.
uint64_t detail::objectStateChanges = 0;

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    GameObject* obj = NewDetached(std::move(name));
    if (parent) {
        // Set before attaching: a child of a rect starts as a rect too.
        obj->transform_.isRect = parent->transform_.isRect;
        obj->SetParent(parent, false);
    } else {
        SceneManager::AddRoot(SceneManager::ActiveScene(), obj);
    }
    return obj;
}

// Doesn't unlink this object from its own parent or scene roots; that must be done before. Each
// child's parent_ is cleared first, so a LeaveParent during its teardown can't erase from the list
// being walked. Children go before components, and components go last added first.
GameObject::~GameObject() {
    Invalidate();
    for (auto* ch : children_) {
        ch->parent_ = nullptr;
        delete ch;
    }
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

Scene* GameObject::scene() const {
    const GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->scene_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    // A root counts as active only in a scene, so a detached tree never is. If the result is
    // unchanged, the objects below are unaffected and the walk stops.
    bool now = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    ++detail::objectStateChanges;
    Ref<GameObject> self(this);
    // Hooks may add or remove components and children: walk live handles.
    std::vector<Ref<Component>> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        // A hook may have switched the object back; the nested call has then handled the
        // components, so the rest are skipped.
        if (!c || activeInHierarchy_ != now) continue;
        if (now)
            detail::ComponentGoesLive(c);
        else
            detail::ComponentGoesDark(c, true);
    }
    // A hook may have destroyed this object.
    if (!self) return;
    std::vector<Ref<GameObject>> kids(children_.begin(), children_.end());
    for (auto& k : kids)
        if (auto* ch = k.get()) ch->RefreshActive();
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->AttachTo(this);
    components_.push_back(std::move(c));
    // Comes after attaching and storing, so hooks can already reach the owner and find the
    // component on it.
    if (activeInHierarchy_) detail::ComponentGoesLive(raw);
    return raw;
}

// Only cuts the link: the object doesn't become a root and its active state isn't refreshed.
void GameObject::LeaveParent() {
    if (!parent_) return;
    auto& kids = parent_->children_;
    kids.erase(std::remove(kids.begin(), kids.end(), this), kids.end());
    parent_ = nullptr;
}

// Hands ownership to the caller without running hooks; null when the component isn't on this
// object.
std::unique_ptr<Component> GameObject::DetachComponent(Component* c) {
    for (auto it = components_.begin(); it != components_.end(); ++it)
        if (it->get() == c) {
            auto owned = std::move(*it);
            components_.erase(it);
            return owned;
        }
    return nullptr;
}

// An object counts as its own child, which also lets SetParent refuse an object as its own parent.
bool GameObject::IsChildOf(const GameObject* ancestor) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    // A detached object with a null parent goes on, to become a root.
    if (parent == parent_ && (parent || scene_)) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("SetParent: " + name + " cannot go below its own child");
        return;
    }
    // Read before unlinking, since these and the scene depend on the old parent.
    Vec3 wpos = transform_.position();
    Quat wrot = transform_.rotation();
    Vec3 wscale = transform_.lossyScale();
    Scene* oldScene = scene();
    if (parent_) {
        auto& kids = parent_->children_;
        kids.erase(std::remove(kids.begin(), kids.end(), this), kids.end());
    } else if (scene_) {
        SceneManager::RemoveRoot(this);
    }
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
    } else {
        Scene* s = oldScene ? oldScene : SceneManager::ActiveScene();
        scene_ = s;
        s->roots.push_back(this);
    }
    if (worldPositionStays) {
        transform_.SetPosition(wpos);
        transform_.SetRotation(wrot);
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        // Keeps the world scale: 6 below a parent scaled 2 gives a local 3. On an axis where the
        // parent's scale is 0, the world value is used undivided.
        transform_.SetLocalScale({div(wscale.x, ps.x), div(wscale.y, ps.y), div(wscale.z, ps.z)});
    }
    // When the local placement is kept no setter has run, yet the world placement may differ below
    // the new parent.
    Transform::NoteChange();
    RefreshActive();
}

int GameObject::siblingIndex() const {
    // A detached object falls back to its own children, where it is never found, and so gets 0.
    const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots : children_);
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots : nullptr);
    if (!list) return;
    list->erase(std::remove(list->begin(), list->end(), this), list->end());
    // Clamped after the removal: among four siblings, index 9 becomes 3, the last place.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, this);
}

void GameObject::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void GameObject::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

namespace {

// One walk for both lookups: a const object yields const results, without a cast.
template <class Obj>
Obj* FindBelow(Obj* cur, std::string_view path) {
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty segments are skipped, so "a//b" equals "a/b" and an empty path yields the starting
        // object.
        if (seg.empty()) continue;
        Obj* next = nullptr;
        // The first child of that name is taken for good; a later namesake isn't tried if the rest
        // of the path fails.
        for (GameObject* ch : cur->children())
            if (ch->name == seg) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

}  // namespace

GameObject* GameObject::Find(std::string_view path) {
    return FindBelow(this, path);
}

const GameObject* GameObject::Find(std::string_view path) const {
    return FindBelow(this, path);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}

// ---- copies ----

GameObject* GameObject::CloneTree(const GameObject* src, CopyMap& map,
                                  std::vector<Component*>& clonedComps) {
    GameObject* copy = NewDetached(src->name);
    map[src] = copy;
    copy->layer = src->layer;
    copy->SetActiveRaw(src->activeSelf());
    copy->transform().CopyFrom(src->transform());
    for (auto& c : src->components()) {
        const TypeInfo* info = Components::Of(*c);
        if (!info || !info->clone) {
            Log::Error("Instantiate: cannot copy a component of " + src->Path());
            continue;
        }
        auto cc = info->clone(*c);
        Component* raw = cc.get();
        map[c.get()] = raw;
        copy->AddComponent(std::move(cc));  // detached: no hooks yet
        clonedComps.push_back(raw);
    }
    for (auto* ch : src->children()) copy->AdoptDetached(CloneTree(ch, map, clonedComps));
    return copy;
}

// The order matters: references are redirected while the copy is still detached, so no hook sees
// one that still points into the original.
GameObject* Instantiate(const GameObject* original, GameObject* parent) {
    if (!original) return nullptr;
    GameObject::CopyMap map;
    std::vector<Component*> comps;
    GameObject* copy = GameObject::CloneTree(original, map, comps);
    for (Component* c : comps) {
        const TypeInfo* info = Components::Of(*c);
        for (auto& f : info->fields)
            f.visitRefs(*c, [&](RefBase& r) {
                // References to objects or components inside the copied tree move to their copies;
                // those pointing outside aren't in the map and stay.
                auto it = map.find(r.object());
                if (it != map.end()) r.Reset(it->second);
            });
    }
    if (parent) {
        copy->SetParent(parent, false);
    } else {
        // The original may sit below a parent, so its world position and rotation are carried over
        // to the new root; the scale stays the local one.
        Vec3 wpos = original->transform().position();
        Quat wrot = original->transform().rotation();
        SceneManager::AddRoot(SceneManager::ActiveScene(), copy);
        copy->transform().SetPosition(wpos);
        copy->transform().SetRotation(wrot);
    }
    return copy;
}

// Position and rotation are in world space. Under an active parent the components have already
// gone live before they are set.
GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation,
                        GameObject* parent) {
    GameObject* copy = Instantiate(original, parent);
    if (copy) {
        copy->transform().SetPosition(position);
        copy->transform().SetRotation(rotation);
    }
    return copy;
}

// A delay of zero or less means now: queued until the end of the frame while one runs, at once
// otherwise.
void Destroy(GameObject* obj, float seconds) {
    if (!obj) return;
    if (seconds > 0) {
        detail::QueueTimedDestroy(obj, Time::time() + seconds);
        return;
    }
    if (Engine::inFrame())
        detail::QueueDestroy(obj);
    else
        detail::DestroyNow(obj);
}

void Destroy(Component* c) {
    if (!c) return;
    if (Engine::inFrame())
        detail::QueueDestroy(c);
    else
        detail::DestroyNow(c);
}

void DestroyImmediate(GameObject* obj) {
    if (obj) detail::DestroyNow(obj);
}

void DestroyImmediate(Component* c) {
    if (c) detail::DestroyNow(c);
}

// Moves the whole tree, whichever object in it is given; a second call changes nothing.
void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->parent()) obj = obj->parent();
    Scene* keep = SceneManager::PersistentScene();
    if (obj->scene() == keep) return;
    SceneManager::RemoveRoot(obj);
    obj->SetSceneOfRoot(keep);
    keep->roots.push_back(obj);
}

GameObject* Find(std::string_view path) {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* s : SceneManager::LoadedScenes())
        for (auto* root : s->roots)
            if (root->name == first) {
                // Other roots of the same name are still tried when the rest isn't found below
                // this one. Inactive objects are found too.
                if (GameObject* hit = root->Find(rest)) return hit;
            }
    return nullptr;
}

}  // namespace engine
