#pragma once
// The one-instance base of every manager: Singleton<T>::Instance() gives the live
// manager of type T, finding the one the scenes hold, or making one when they hold
// none. Singleton<T>::Existing() finds without making: the managers that belong to
// one battle view are read through it wherever no battle may be running, since a
// made one would outlive the scene and stand in for the next battle's own.
#include <mutex>
#include <string>

#include "engine/base/type_name.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace game {

namespace detail {
// The first active T in the loaded scenes and how many there are (stops at two).
template <class T>
T* FindActive(int& count) {
    T* first = nullptr;
    count = 0;
    for (engine::Scene* s : engine::SceneManager::LoadedScenes()) {
        std::vector<engine::GameObject*> stack(s->roots.rbegin(), s->roots.rend());
        while (!stack.empty() && count < 2) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeInHierarchy()) continue;
            for (auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    if (!first) first = t;
                    ++count;
                }
            for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
                stack.push_back(*it);
        }
    }
    return first;
}
}  // namespace detail

template <class T>
class Singleton : public engine::Component {
  public:
    static T* Instance() {
        // Re-entrant, like the lock it stands for: a manager's Awake may read Instance.
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (T* live = instance_.get()) return live;
        int count = 0;
        instance_ = detail::FindActive<T>(count);
        if (count < 2 && !instance_) {
            auto* obj = engine::GameObject::Create("New Game Object");
            instance_ = obj->AddComponent<T>();
            obj->name = "(singleton) " + std::string(engine::TypeNameOf<T>());
            engine::DontDestroyOnLoad(obj);
        }
        return instance_.get();
    }

    // The live manager the scenes hold, or none; never creates one.
    static T* Existing() {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (T* live = instance_.get()) return live;
        int count = 0;
        instance_ = detail::FindActive<T>(count);
        return instance_.get();
    }

  private:
    static inline std::recursive_mutex lock_;
    static inline engine::Ref<T> instance_;
};

}  // namespace game
