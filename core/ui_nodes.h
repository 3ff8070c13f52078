#pragma once
// Small writes to screen nodes found by path: a label's text, shown or hidden, a
// button's one click handler; a node the scene lacks is skipped, so the screen still runs.
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace game::ui {

inline engine::GameObject* Under(engine::GameObject* root, const std::string& path) {
    return root ? root->Find(path) : nullptr;
}
inline engine::GameObject* Under(const engine::Ref<engine::GameObject>& root,
                                 const std::string& path) {
    return Under(root.get(), path);
}

inline void SetLabel(engine::GameObject* obj, const std::string& text) {
    if (auto* label = obj ? obj->GetComponent<engine::Text>() : nullptr) label->SetText(text);
}

inline void SetShown(engine::GameObject* obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

inline void ShowIf(const engine::Ref<engine::GameObject>& node, bool show) {
    SetShown(node.get(), show);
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

// Replaces the button's listeners with the one action.
inline void Bind(engine::GameObject* obj, std::function<void()> action) {
    auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(std::move(action));
}

inline void SetInteractable(engine::GameObject* obj, bool on) {
    if (auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr)
        button->interactable = on;
}

// Every child hidden, then the one of a 1-based number shown; false (none shown) when
// the parent has no child of that number.
inline bool ShowNumbered(engine::GameObject* parent, int32_t number) {
    if (!parent) return false;
    for (engine::GameObject* child : parent->children()) child->SetActive(false);
    engine::GameObject* child =
        number >= 1 ? parent->child(static_cast<size_t>(number - 1)) : nullptr;
    if (child) child->SetActive(true);
    return child != nullptr;
}

// Runs the button's click listeners, as a press would.
inline void Press(engine::GameObject* obj) {
    if (auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr)
        button->onClick.Invoke();
}

}  // namespace game::ui
