#pragma once
// Object pools by name: instances of a template object handed out and taken back,
// so that frequent short-lived objects (sound sources, damage numbers) are not
// made and destroyed each time. A pool makes a new instance from its template when
// none is free (up to its size limit, if it has one); a returned instance is
// deactivated and handed out again later. Returns after a delay wait game time.
#include <string>

#include "engine/scene/game_object.h"

namespace engine {

class Pool {
  public:
    // Sets the pool's template (replacing an earlier one; instances made from it stay in
    // the pool). Instances go under `parent`, or under the template's own parent.
    // maxSize 0: no limit.
    static void Register(const std::string& pool, GameObject* templ, int maxSize = 0,
                         GameObject* parent = nullptr);
    static bool Has(const std::string& pool);
    // An active instance at a world position and rotation; null when the pool is
    // unknown, its template is gone or it is at its limit with none free.
    static GameObject* Get(const std::string& pool, Vec3 position, Quat rotation = {});
    // Takes the instance back now, or after seconds of game time. An object that no
    // pool handed out is left alone (with a warning).
    static void Return(GameObject* obj, float delaySeconds = 0);
    static int FreeCount(const std::string& pool);
    static int InUseCount(const std::string& pool);
    // Forgets every pool (engine shutdown); the instances stay where they are.
    static void Clear();
};

// A pool declared in a scene file: {"type": "PoolTemplate", "poolName": "Audio",
// "prefab": {"ref": "Pools/AudioSource"}, "maxSize": 32, "preload": 4}.
class PoolTemplate : public Component {
  public:
    std::string poolName;
    Ref<GameObject> prefab;
    int maxSize = 0;
    int preload = 0;
    static void Describe(TypeBuilder<PoolTemplate>& b);
    void Start() override;
};

void RegisterPoolComponents();

}  // namespace engine
