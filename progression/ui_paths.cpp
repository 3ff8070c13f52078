/*
 * Finds nodes below a root and changes their widgets, turning missing scene data into a log entry
 * instead of a crash. Node lookups go through At, and the typed lookups add a component check
 * through WidgetAt; the setters build on these and do nothing when they get null. Messages pass
 * through LogOnce, whose set of past texts is the state shared here, so a screen refreshed often
 * does not flood the log.
 */
#include "progression/ui_paths.h"

#include <set>

#include "engine/base/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"

namespace game::uipath {

namespace {

// The full path from the scene makes messages from different cards distinct; a null root gives
// "(none)/btn" for the path "btn".
std::string Where(engine::GameObject* root, std::string_view path) {
    std::string at = root ? root->Path() : std::string("(none)");
    if (!path.empty()) at += "/" + std::string(path);
    return at;
}

// A missing node has already been logged by At, so the message here covers a node that exists
// without the wanted component.
template <class T>
T* WidgetAt(engine::GameObject* root, std::string_view path, const char* kind) {
    engine::GameObject* node = At(root, path);
    if (!node) return nullptr;
    if (T* widget = node->GetComponent<T>()) return widget;
    LogOnce(std::string("界面节点缺少") + kind + ": " + Where(root, path));
    return nullptr;
}

}  // namespace

void LogOnce(const std::string& text) {
    // insert reports true only for a text not yet in the set, so a message differing in path or
    // index is still logged.
    static std::set<std::string> said;
    if (said.insert(text).second) engine::Log::Error(text);
}

engine::GameObject* At(engine::GameObject* root, std::string_view path) {
    if (root && path.empty()) return root;
    engine::GameObject* node = root ? root->Find(path) : nullptr;
    if (!node) LogOnce("界面缺少节点: " + Where(root, path));
    return node;
}

engine::Text* TextAt(engine::GameObject* root, std::string_view path) {
    return WidgetAt<engine::Text>(root, path, "文本");
}

engine::Image* ImageAt(engine::GameObject* root, std::string_view path) {
    return WidgetAt<engine::Image>(root, path, "图片");
}

engine::Button* ButtonAt(engine::GameObject* root, std::string_view path) {
    return WidgetAt<engine::Button>(root, path, "按钮");
}

void Show(engine::GameObject* root, std::string_view path, bool show) {
    if (engine::GameObject* node = At(root, path)) node->SetActive(show);
}

void SetText(engine::GameObject* root, std::string_view path, const std::string& text) {
    if (engine::Text* label = TextAt(root, path)) label->SetText(text);
}

void SetTextColor(engine::GameObject* root, std::string_view path, engine::Color color) {
    if (engine::Text* label = TextAt(root, path)) label->color = color;
}

void SetSprite(engine::GameObject* root, std::string_view path, const std::string& sprite,
               bool nativeSize) {
    engine::Image* image = ImageAt(root, path);
    if (!image) return;
    // The picture already shown stays, so an unset list entry does not blank the image.
    if (sprite.empty()) {
        LogOnce("界面图片未设置: " + Where(root, path));
        return;
    }
    image->sprite = sprite;
    // Must follow the assignment, as the native size is that of the new sprite.
    if (nativeSize) image->SetNativeSize();
}

void SetFill(engine::GameObject* root, std::string_view path, float amount) {
    if (engine::Image* image = ImageAt(root, path)) image->fillAmount = amount;
}

void Bind(engine::GameObject* root, std::string_view path, std::function<void()> onClick) {
    if (engine::Button* button = ButtonAt(root, path)) {
        // Screens bind again at each refresh; without the removal one click would run the action
        // several times.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(std::move(onClick));
    }
}

void SetInteractable(engine::GameObject* root, std::string_view path, bool interactable) {
    if (engine::Button* button = ButtonAt(root, path)) button->interactable = interactable;
}

void SetHeight(engine::GameObject* node, float height) {
    if (!node) return;
    engine::Vec2 size = node->transform().rectSize();
    node->transform().SetRectSize({size.x, height});
}

void SetWidth(engine::GameObject* node, float width) {
    if (!node) return;
    engine::Vec2 size = node->transform().rectSize();
    node->transform().SetRectSize({width, size.y});
}

// A missing node counts as height 0, so layout sums can go on.
float Height(engine::GameObject* node) {
    return node ? node->transform().rectSize().y : 0.f;
}

// Returns a reference into the list, valid while that list is unchanged. The index is signed so
// that a derived value such as quality 0 minus 1 arrives as -1 and is logged instead of wrapping
// round.
const std::string& SpriteOf(const std::vector<std::string>& list, int64_t index,
                            std::string_view field) {
    // Static because the function returns a reference, which must outlive the call. SetSprite
    // treats this empty name as an unset picture.
    static const std::string none;
    if (index >= 0 && static_cast<size_t>(index) < list.size())
        return list[static_cast<size_t>(index)];
    LogOnce("场景图片列表缺少: " + std::string(field) + "[" + std::to_string(index) + "]");
    return none;
}

}  // namespace game::uipath
