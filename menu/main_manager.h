#pragma once
// The main scene's entry: it holds the canvas that every screen path starts from.
// The start-up order of the managers joins with the main-scene start-up.
#include <string_view>

#include "core/singleton.h"

namespace game {

class MainManager : public Singleton<MainManager> {
  public:
    engine::Ref<engine::GameObject> canvas;      // the scene object "Canvas"
    engine::Ref<engine::GameObject> cheatTrans;  // developer-panel template (scene-set)

    // Finds "Canvas" among the loaded scenes.
    void Init();
    // The canvas, found on first use when Init has not run yet (null without one).
    engine::GameObject* Canvas();
    // A node below the canvas by slash path; null when either is missing.
    engine::GameObject* FindOnCanvas(std::string_view path);

    static void Describe(engine::TypeBuilder<MainManager>& b);
};

}  // namespace game
