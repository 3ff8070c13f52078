#pragma once
// Small reads of the battle view's nodes, any of which a scene may lack.
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace game::battlenodes {

inline void ShowIf(const engine::Ref<engine::GameObject>& node, bool show) {
    if (engine::GameObject* o = node.get()) o->SetActive(show);
}

inline engine::GameObject* Under(const engine::Ref<engine::GameObject>& at, const char* path) {
    return at ? at->Find(path) : nullptr;
}

// A node below root by path, shown or hidden; nothing when either is missing.
inline void ShowAt(engine::GameObject* root, const char* path, bool show) {
    if (engine::GameObject* node = root ? root->Find(path) : nullptr) node->SetActive(show);
}

// A label's text, on the node itself or on the node below root by path.
inline void SetTextOf(engine::GameObject* node, const std::string& text) {
    if (auto* label = node ? node->GetComponent<engine::Text>() : nullptr) label->SetText(text);
}
inline void SetTextAt(engine::GameObject* root, const char* path, const std::string& text) {
    SetTextOf(root ? root->Find(path) : nullptr, text);
}

inline engine::Button* ButtonOf(const engine::Ref<engine::GameObject>& node) {
    return node ? node->GetComponent<engine::Button>() : nullptr;
}

}  // namespace game::battlenodes
