#pragma once
// Frame time as the game sees it. The frame loop advances it; nothing else does.
#include <cstdint>

namespace engine {

class Time {
  public:
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static double time() { return time_; }
    static double unscaledTime() { return unscaledTime_; }
    static int64_t frameCount() { return frameCount_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Frame loop only.
    static void Advance(double realDelta);
    static void Reset();

  private:
    // In the engine's source, not inline: one value per process, which a code
    // module loaded later shares.
    static float timeScale_;
    static float deltaTime_;
    static float unscaledDeltaTime_;
    static double time_;
    static double unscaledTime_;
    static int64_t frameCount_;
    static int targetFrameRate_;
};

}  // namespace engine
