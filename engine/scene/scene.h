#pragma once
// Scenes: named sets of root objects, loaded from JSON files under the scene folder.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

class Scene {
  public:
    std::string name;
    std::string file;
    std::vector<GameObject*> roots;
    bool persistent = false;  // the scene of objects kept across loads
    int handle = 0;
};

enum class LoadMode { Single, Additive };

// An asynchronous load: the file is read and built over the next frames; the scene
// becomes part of the game once allowSceneActivation is set.
struct AsyncLoad {
    std::string name;
    LoadMode mode = LoadMode::Single;
    float progress = 0;  // 0.9 while activation is held, 1 when done
    bool allowSceneActivation = true;
    bool isDone = false;
    bool failed = false;
    std::string error;
    Scene* scene = nullptr;
};

// Builds a scene's objects by its name (detached, as SceneLoader leaves them).
using SceneSource = std::function<bool(const std::string& name, std::vector<GameObject*>& roots,
                                       nlohmann::json& sections, std::string& error)>;

class SceneManager {
  public:
    // Folder of scene files; "Name" is read from "<folder>/Name.json".
    static void SetSceneFolder(std::string folder);
    static const std::string& SceneFolder();
    // Where later loads take their scenes from (a content package, say); an empty
    // source, and Clear, bring back the scene folder.
    static void SetSceneSource(SceneSource source);

    // Loads now when called outside a frame, else at the end of the current frame.
    // Single mode unloads every loaded scene but the persistent one first.
    // Returns false (and logs the error) when the file cannot be read or built.
    static bool LoadScene(const std::string& name, LoadMode mode = LoadMode::Single);
    static std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name,
                                                     LoadMode mode = LoadMode::Single);
    static void UnloadScene(const std::string& name);
    // An empty scene, made the active one when asked.
    static Scene* CreateScene(const std::string& name, bool makeActive = true);

    static Scene* ActiveScene();
    static void SetActiveScene(Scene* scene);
    static Scene* Find(const std::string& name);
    static Scene* PersistentScene();
    // Loaded scenes in load order, the persistent scene last.
    static std::vector<Scene*> LoadedScenes();
    static const std::string& lastError();

    // Engine internals.
    static void AddRoot(Scene* scene, GameObject* obj);
    static void RemoveRoot(GameObject* obj);
    static void Step();          // advances asynchronous loads
    static void ApplyPending();  // loads requested during the frame
    static void Clear();
};

}  // namespace engine
