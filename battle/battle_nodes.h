#pragma once
// Small reads of the battle view's nodes, any of which a scene may lack.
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

}  // namespace game::battlenodes
