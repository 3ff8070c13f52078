/*
 * Turns a normalised time into an eased fraction with one closed formula for each curve, and
 * converts curves to and from their names through a single table. Nothing is stored between calls,
 * so the result depends on the arguments alone. Polynomial out curves shift time so that it ends
 * at 0, and in-out curves double it and join two half-height pieces at the midpoint. Bounce and
 * elastic curves share the two helpers, which the switch mirrors, scales or damps.
 */
#include "engine/motion/ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

// Indexed by the enum's value, so the order must match Ease exactly. The assertion below compares
// the counts; two swapped names would still compile.
constexpr const char* kNames[] = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Ease::Count));

// Four parabolas of one steepness, 7.5625 = 2.75 squared. Subtracting an arc's centre puts its low
// point at 0, and the added constant lifts that low point. The second arc is half of 1 / 2.75 wide
// on either side, so it rises 0.25 above 0.75 and meets its neighbours at 1.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Penner's elastic with amplitude 1 (so s = p / 4).
float ElasticWave(float t, float p) {
    // The quarter-period shift makes the wave -1 at t = 0, which is what lets OutElastic begin at
    // -1 + 1 = 0.
    return std::sin((t - p / 4) * kTwoPi / p);
}

}  // namespace

// Many cases reuse t as a shifted local time, and s matters to the Back curves alone. t is not
// clamped: above 1, InCirc takes the root of a negative number and gives NaN.
float EvaluateEase(Ease e, float t, float s) {
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            t *= 2;
            if (t < 1) return 0.5f * t * t;
            t -= 1;
            // t now runs from 0 to 1 over the second half: an input of 0.75 arrives as 0.5 and
            // gives 0.875.
            return -0.5f * (t * (t - 2) - 1);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            t -= 1;
            return t * t * t + 1;
        case Ease::InOutCubic:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t + 2);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            t -= 1;
            return -(t * t * t * t - 1);
        case Ease::InOutQuart:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t;
            t -= 2;
            return -0.5f * (t * t * t * t - 2);
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            t -= 1;
            return t * t * t * t * t + 1;
        case Ease::InOutQuint:
            t *= 2;
            if (t < 1) return 0.5f * t * t * t * t * t;
            t -= 2;
            return 0.5f * (t * t * t * t * t + 2);
        case Ease::InExpo:
            // The power is still 2^-10, about 0.001, at t = 0, so the start is returned exactly;
            // OutExpo does the same for its end.
            return t == 0 ? 0 : std::pow(2.f, 10 * (t - 1));
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0) return 0;
            if (t == 1) return 1;
            t *= 2;
            if (t < 1) return 0.5f * std::pow(2.f, 10 * (t - 1));
            return 0.5f * (2 - std::pow(2.f, -10 * (t - 1)));
        case Ease::InCirc:
            return -(std::sqrt(1 - t * t) - 1);
        case Ease::OutCirc:
            t -= 1;
            return std::sqrt(1 - t * t);
        case Ease::InOutCirc:
            t *= 2;
            if (t < 1) return -0.5f * (std::sqrt(1 - t * t) - 1);
            t -= 2;
            return 0.5f * (std::sqrt(1 - t * t) + 1);
        case Ease::InElastic:
            if (t == 0 || t == 1) return t;
            t -= 1;
            return -(std::pow(2.f, 10 * t) * ElasticWave(t, 0.3f));
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return std::pow(2.f, -10 * t) * ElasticWave(t, 0.3f) + 1;
        case Ease::InOutElastic:
            if (t == 0 || t == 1) return t;
            // Time now runs from -1 to 1. At 0 the wave is -1 and both branches give 0.5, so the
            // halves meet.
            t = t * 2 - 1;
            if (t < 0) return -0.5f * std::pow(2.f, 10 * t) * ElasticWave(t, 0.45f);
            return 0.5f * std::pow(2.f, -10 * t) * ElasticWave(t, 0.45f) + 1;
        case Ease::InBack:
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack:
            t -= 1;
            return t * t * ((s + 1) * t + s) + 1;
        case Ease::InOutBack:
            // Half-height pieces would halve the overshoot. The larger s makes up for it, keeping
            // about 10 per cent at the default of 1.70158.
            s *= 1.525f;
            t *= 2;
            if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
            t -= 2;
            return 0.5f * (t * t * ((s + 1) * t + s) + 2);
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // The first half is the in-bounce and the second the out-bounce, both at half size.
            // For t = 0.25, OutBounce(0.5) is 0.765625, giving about 0.117.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) * 0.5f
                            : OutBounce(2 * t - 1) * 0.5f + 0.5f;
        case Ease::Count:
            break;
    }
    // Reached by Count or a value outside the enum, which thus behave as Linear.
    return t;
}

// The match is exact, case included, and `out` keeps its value when nothing matches.
bool EaseFromName(std::string_view name, Ease& out) {
    for (size_t i = 0; i < static_cast<size_t>(Ease::Count); ++i)
        if (name == kNames[i]) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

const char* EaseName(Ease e) {
    size_t i = static_cast<size_t>(e);
    // The unsigned conversion makes a negative value huge, so one comparison covers both ends of
    // the table.
    return i < static_cast<size_t>(Ease::Count) ? kNames[i] : "?";
}

}  // namespace engine
