#pragma once
// Game objects: a name, an active flag, a layer, a transform, ordered children and
// components. Objects are owned by their parent (roots by their scene) and are
// reached from outside through Ref<GameObject>.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/scene/type_info.h"

namespace engine {

class Scene;
class GameObject;

namespace detail {
// Counts every change of an object's layer or of whether it is active in the
// hierarchy: caches kept by layer (the physics queries') compare it with the count
// they were built at. In the engine's source: one count per process.
extern uint64_t objectStateChanges;
}  // namespace detail

// An object's layer, read and written as an int; a change is counted.
class LayerField {
  public:
    LayerField(int value = 0) : value_(value) {}
    LayerField(const LayerField&) = default;
    LayerField& operator=(int value) {
        if (value != value_) {
            value_ = value;
            ++detail::objectStateChanges;
        }
        return *this;
    }
    LayerField& operator=(const LayerField& other) { return *this = other.value_; }
    operator int() const { return value_; }

  private:
    int value_;
};

namespace detail {
void QueueDestroy(GameObject* obj);
void DestroyNow(GameObject* obj);
void DestroyNow(Component* c);
}  // namespace detail

class GameObject : public Object {
  public:
    // A new active object under parent, or a root of the active scene.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
    ~GameObject() override;

    std::string name;
    LayerField layer = 0;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    Scene* scene() const;
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<GameObject*>& children() const { return children_; }
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const GameObject* ancestor) const;
    // Slash path below this object ("a/b/c"), inactive objects included.
    GameObject* Find(std::string_view path);
    const GameObject* Find(std::string_view path) const;
    // Path from the scene root, for messages.
    std::string Path() const;

    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        TypeInfoOf<T>();  // registers the type's clone function
        return static_cast<T*>(AddComponent(std::move(c)));
    }
    Component* AddComponent(std::unique_ptr<Component> c);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyPending() const { return destroyPending_; }

  private:
    // The hierarchy's internals are for the scene loader, the scene manager and the
    // lifecycle's destruction only: they bypass the hooks that SetActive and SetParent run.
    friend class SceneLoader;
    friend class SceneManager;
    friend void detail::QueueDestroy(GameObject* obj);
    friend void detail::DestroyNow(GameObject* obj);
    friend void detail::DestroyNow(Component* c);
    friend GameObject* Instantiate(const GameObject* original, GameObject* parent);
    friend void DontDestroyOnLoad(GameObject* obj);

    explicit GameObject(std::string name);
    // A new object with no parent, outside every scene, its hooks not yet run.
    static GameObject* NewDetached(std::string name) { return new GameObject(std::move(name)); }
    using CopyMap = std::unordered_map<const Object*, Object*>;
    static GameObject* CloneTree(const GameObject* src, CopyMap& map,
                                 std::vector<Component*>& clonedComps);

    void MarkDestroyPending() { destroyPending_ = true; }
    void SetSceneOfRoot(Scene* s) { scene_ = s; }
    void SetActiveRaw(bool a) { activeSelf_ = a; }
    void RefreshActive();  // recomputes activeInHierarchy below here, running the hooks
    std::unique_ptr<Component> DetachComponent(Component* c);
    // Appends a detached object as the last child, without hooks (building a tree).
    void AdoptDetached(GameObject* child) {
        child->parent_ = this;
        children_.push_back(child);
    }
    // Leaves the parent's children, without hooks (destruction).
    void LeaveParent();

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // roots only
    Transform transform_;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Deep copy of an object with its children and components, placed under parent
// (or as a root of the active scene). References from the copy into the original
// subtree are pointed at the matching copies.
GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr);
GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation,
                        GameObject* parent = nullptr);
template <class T>
T* Instantiate(const T* original,
               GameObject* parent = nullptr) requires std::is_base_of_v<Component, T> {
    GameObject* copy = Instantiate(original->gameObject(), parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

// Destruction at the end of the frame (or after seconds of game time).
void Destroy(GameObject* obj, float seconds = 0);
void Destroy(Component* c);
void DestroyImmediate(GameObject* obj);
void DestroyImmediate(Component* c);
void DontDestroyOnLoad(GameObject* obj);

// Slash path from the roots of the loaded scenes; the first segment names a root.
GameObject* Find(std::string_view path);

}  // namespace engine
