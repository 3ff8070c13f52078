#pragma once
// Base of every behaviour attached to a game object. The engine calls the hooks;
// a component never calls its own Awake/Start/Update.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& o);
    ~Component() override;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}

    // Timed routines owned by this component. A routine runs at once up to its
    // first wait; it ends when it returns, when stopped, when this component is
    // destroyed or when its object is deactivated.
    RoutineHandle StartRoutine(Routine routine, std::string name = {});
    void StopRoutine(RoutineHandle handle);
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    // Engine internals.
    struct LifeState {
        bool awoken = false;
        bool started = false;
        bool enabledCalled = false;  // OnEnable ran without a matching OnDisable
        bool destroyed = false;      // OnDestroy ran (or is running)
        bool startQueued = false;
        int updateIndex = -1;  // slot in the update list, -1 when absent
    };
    LifeState& life() { return life_; }
    void AttachTo(GameObject* owner) { owner_ = owner; }
    std::vector<RoutineState*>& routines() { return routines_; }

  private:
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    LifeState life_;
    std::vector<RoutineState*> routines_;
};

}  // namespace engine
