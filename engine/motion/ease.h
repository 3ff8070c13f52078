#pragma once
// Robert Penner's easing equations on normalised time: Evaluate(ease, 0) is 0 and
// Evaluate(ease, 1) is 1. Back eases overshoot by 1.70158 unless told otherwise;
// Elastic eases use Penner's own amplitude and period (1; 0.3, or 0.45 in-out).
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

constexpr float kDefaultOvershoot = 1.70158f;

float EvaluateEase(Ease ease, float t, float overshoot = kDefaultOvershoot);
// "OutBack" -> Ease::OutBack; false when unknown.
bool EaseFromName(std::string_view name, Ease& out);
const char* EaseName(Ease ease);

}  // namespace engine
