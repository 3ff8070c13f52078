#pragma once
// Reads and writes of the equipment and role screens' widgets by slash path below a
// root. The screens are scene data, so a node or a widget a scene lacks is logged
// once (naming the path) and the write is skipped.
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game::uipath {

// The node at path below root (root itself for an empty path), null when missing.
engine::GameObject* At(engine::GameObject* root, std::string_view path);
engine::Text* TextAt(engine::GameObject* root, std::string_view path);
engine::Image* ImageAt(engine::GameObject* root, std::string_view path);
engine::Button* ButtonAt(engine::GameObject* root, std::string_view path);

void Show(engine::GameObject* root, std::string_view path, bool show);
void SetText(engine::GameObject* root, std::string_view path, const std::string& text);
void SetTextColor(engine::GameObject* root, std::string_view path, engine::Color color);
// An empty sprite name (an unset picture) is logged once and leaves the old one.
void SetSprite(engine::GameObject* root, std::string_view path, const std::string& sprite,
               bool nativeSize = false);
void SetFill(engine::GameObject* root, std::string_view path, float amount);
// The button's listeners are replaced by this one.
void Bind(engine::GameObject* root, std::string_view path, std::function<void()> onClick);
void SetInteractable(engine::GameObject* root, std::string_view path, bool interactable);
// Rect size changes on one axis, the other kept.
void SetHeight(engine::GameObject* node, float height);
void SetWidth(engine::GameObject* node, float width);
float Height(engine::GameObject* node);

// The entry of a scene-set list, logged once when the list is too short.
const std::string& SpriteOf(const std::vector<std::string>& list, int64_t index,
                            std::string_view field);
// Logs text once per run.
void LogOnce(const std::string& text);

}  // namespace game::uipath
