/*
 * Keeps a scaled and an unscaled clock for the whole process, both moved by one Advance per frame.
 */
#include "engine/base/time.h"

namespace engine {

float Time::timeScale_ = 1;
float Time::deltaTime_ = 0;
float Time::unscaledDeltaTime_ = 0;
double Time::time_ = 0;
double Time::unscaledTime_ = 0;
int64_t Time::frameCount_ = 0;
int Time::targetFrameRate_ = -1;

void Time::Advance(double realDelta) {
    // A negative step counts as zero, so unscaled time never runs back; the frame is still
    // counted.
    if (realDelta < 0) realDelta = 0;
    unscaledDeltaTime_ = static_cast<float>(realDelta);
    deltaTime_ = static_cast<float>(realDelta * timeScale_);
    unscaledTime_ += realDelta;
    time_ += realDelta * timeScale_;
    ++frameCount_;
}

void Time::Reset() {
    timeScale_ = 1;
    deltaTime_ = unscaledDeltaTime_ = 0;
    time_ = unscaledTime_ = 0;
    frameCount_ = 0;
    targetFrameRate_ = -1;
}

}  // namespace engine
