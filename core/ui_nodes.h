#pragma once
// Small writes to screen nodes found by path, any of which a scene may lack: shown or
// hidden, a label's text, a button's one click handler.
#include <functional>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace game::uinodes {

inline void ShowAt(engine::GameObject* root, const char* path, bool show) {
    if (engine::GameObject* node = root ? root->Find(path) : nullptr) node->SetActive(show);
}

inline void SetTextOf(engine::GameObject* node, const std::string& text) {
    if (auto* label = node ? node->GetComponent<engine::Text>() : nullptr) label->SetText(text);
}

inline void SetTextAt(engine::GameObject* root, const char* path, const std::string& text) {
    SetTextOf(root ? root->Find(path) : nullptr, text);
}

// Replaces every listener of the node's button by onClick.
inline void BindClick(engine::GameObject* node, std::function<void()> onClick) {
    if (auto* button = node ? node->GetComponent<engine::Button>() : nullptr) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(onClick));
    }
}

}  // namespace game::uinodes
