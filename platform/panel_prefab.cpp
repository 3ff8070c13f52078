/*
 * Builds the objects of a prefab file and adds every root to the persistent scene, handing back
 * the first for the caller to search and later destroy.
 */
#include "platform/panel_prefab.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_loader.h"

namespace game {

engine::GameObject* OpenPanel(const std::string& file) {
    std::vector<engine::GameObject*> roots;
    nlohmann::json sections;
    std::string error;
    if (!engine::SceneLoader::BuildFile(file, roots, sections, error)) {
        engine::Log::Error("cannot open " + file + ": " + error);
        return nullptr;
    }
    // A build can succeed without roots, and front() on an empty vector is undefined.
    if (roots.empty()) {
        engine::Log::Error("cannot open " + file + ": it holds no object");
        return nullptr;
    }
    for (auto* root : roots)
        engine::SceneManager::AddRoot(engine::SceneManager::PersistentScene(), root);
    return roots.front();
}

}  // namespace game
