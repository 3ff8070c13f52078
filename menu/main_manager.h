#pragma once
// The main scene's entry: it starts every manager of the scene once, in a fixed
// order, and holds the canvas that every screen path starts from.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/singleton.h"

namespace game {

class MainManager : public Singleton<MainManager> {
  public:
    engine::Ref<engine::GameObject> canvas;      // the scene object "Canvas"
    engine::Ref<engine::GameObject> cheatTrans;  // developer-panel template (scene-set)

    // The start-up: every step in order, each to completion.
    void Start() override;
    // The steps by name ("SettingManager.Init"), in the order Start runs them.
    struct Step {
        std::string name;
        std::function<bool()> run;  // false stops the start-up there
    };
    static std::vector<Step> StartupSteps();
    bool startupDone() const { return startupDone_; }

    // Finds "Canvas" among the loaded scenes.
    void Init();
    void InitUi();
    // One copy of the developer-panel template at the scene root.
    void CreateCheatPanel();
    // The canvas, found on first use when Init has not run yet (null without one).
    engine::GameObject* Canvas();
    // A node below the canvas by slash path; null when either is missing.
    engine::GameObject* FindOnCanvas(std::string_view path);

    static void Describe(engine::TypeBuilder<MainManager>& b);

  private:
    bool startupDone_ = false;
};

}  // namespace game
