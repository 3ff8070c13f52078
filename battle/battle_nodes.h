#pragma once
// Small reads of the battle view's nodes, any of which a scene may lack.
#include <functional>
#include <string_view>
#include <utility>

#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"

namespace game::battlenodes {

inline void ShowIf(const engine::Ref<engine::GameObject>& node, bool show) {
    if (engine::GameObject* o = node.get()) o->SetActive(show);
}

inline engine::GameObject* Under(const engine::Ref<engine::GameObject>& at, const char* path) {
    return at ? at->Find(path) : nullptr;
}

inline engine::Button* ButtonOf(const engine::Ref<engine::GameObject>& node) {
    return node ? node->GetComponent<engine::Button>() : nullptr;
}

// The component T of the node at path below root.
template <class T>
T* Widget(engine::GameObject* root, std::string_view path) {
    engine::GameObject* node = root ? root->Find(path) : nullptr;
    return node ? node->GetComponent<T>() : nullptr;
}

// The node's button gets this one listener in place of all it had.
inline void Bind(engine::GameObject* node, std::function<void()> onClick) {
    if (engine::Button* button = node ? node->GetComponent<engine::Button>() : nullptr) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(onClick));
    }
}

}  // namespace game::battlenodes
