#pragma once
// The frame loop. One frame: finished I/O is delivered, input events, Start of new
// components, Update, resumed routines, tweens, physics trigger pass, LateUpdate,
// end-of-frame destruction, render. Other engine modules plug into their phase.
#include <functional>

namespace engine {

enum class Phase { Deliver, Input, Tweens, Physics, Late, Render };

class Engine {
  public:
    static void RunFrame(double realDelta);
    static bool inFrame();

    static int AddSystem(Phase phase, std::function<void()> fn);
    static void RemoveSystem(int id);

    // The app leaves for the background or comes back: OnApplicationPause on every component.
    static void SetPaused(bool paused);
    static bool paused();
    // Runs OnApplicationQuit on every component and marks the app as quitting.
    static void Quit();
    static bool quitRequested();

    // Destroys every scene and routine and resets the clock: a clean engine for the next test.
    static void Shutdown();
    // Runs at the end of every Shutdown, so that a module can drop its own state
    // (running tweens, pools, pointer state). Hooks stay installed across shutdowns.
    static void AddShutdownHook(std::function<void()> fn);
};

}  // namespace engine
