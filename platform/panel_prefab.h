#pragma once
// The local stand-ins' own screens (the store's login panel, the video player) are
// prefab files of the scene folder, shown above every scene and kept across scene
// loads, as a platform's overlay would be.
#include <string>

namespace engine {
class GameObject;
}

namespace game {

// Builds the prefab and returns its first root, or null (the error is logged).
engine::GameObject* OpenPanel(const std::string& file);

}  // namespace game
