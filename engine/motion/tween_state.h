#pragma once
// Engine internals of the tween system: the state of one tween and what the
// factories and the stepping share.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/motion/tween.h"

namespace engine::detail {

// What a tween writes.
enum class TweenProp : uint8_t {
    None,  // delays, sequences
    Position,
    LocalPosition,
    AnchoredPosition,
    LocalScale,
    SizeDelta,
    RectSize,
    Rotation,
    LocalRotation,  // euler angles
    GraphicColor,
    GraphicAlpha,
    GroupAlpha,
    Fill,
    MaterialFloat,
    ScrollPosition,
    ScrollVertical,
    ScrollHorizontal,
    TextVisible,
    Custom,
};

// How the value moves between its ends.
enum class TweenPath : uint8_t { Lerp, Jump, Waypoints };

struct SequenceItem {
    uint32_t tween = 0;  // index of a child tween, unless a callback
    uint32_t gen = 0;
    bool isCallback = false;
    std::function<void()> callback;
    float start = 0, end = 0;
    bool started = false;  // the child took its start values / the callback fired this loop
    bool completed = false;
};

// Aligned to a cache line, with what a frame reads up to the callbacks it asks for
// first, so that stepping a tween reads three lines.
struct alignas(64) TweenState {
    uint32_t gen = 1;
    uint32_t index = 0;  // in the store
    bool alive = false;
    // Running, top-level, past its delay, started, without a step callback: the
    // frame takes the short way, only writing the value. Set by a full step, cleared
    // by any change made through a handle.
    bool fast = false;
    bool playing = true;
    bool sequenced = false;  // run by its sequence, not by the tween phase
    bool isSequence = false;
    bool realTime = false;
    bool relative = false;
    bool started = false;  // start values taken
    bool delayDone = false;
    bool hasTarget = false;
    bool loopOdd = false;  // of the loop between loopStart and loopEnd
    TweenProp prop = TweenProp::None;
    TweenPath path = TweenPath::Lerp;
    RotateMode rotateMode = RotateMode::Fast;
    uint8_t axes = 0xF;  // components written (bit per component)
    uint8_t width = 1;   // components in use
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;  // -1 endless
    float overshoot = kDefaultOvershoot;
    float duration = 0;
    double inverseDuration = 0;  // of a tween's, fixed when made (sequences grow theirs)
    double position = 0;         // time played, loops included
    double end = 0;              // the whole duration, loops included (while fast)
    // The loop the tween was last in, found once for all the frames inside it.
    double loopStart = 0, loopEnd = -1;
    float delay = 0, elapsedDelay = 0;
    RefBase target;
    float from[4] = {}, change[4] = {};
    std::function<void()> onUpdate, onStepComplete;
    float to[4] = {};
    std::function<void()> onComplete;
    // Jump: height and count; waypoints: offsets reached one after another.
    float jumpHeight = 0;
    int jumps = 1;
    std::vector<Vec3> waypoints;
    std::string name;  // material parameter
    Material* material = nullptr;
    std::function<float()> getter;
    std::function<void(float)> setter;
    // Sequences.
    std::vector<SequenceItem> items;
    float lastInsert = 0;
};

TweenState* Resolve(uint32_t index, uint32_t gen);
// As Resolve, for a change: the tween's next frame takes the full step.
TweenState* Edit(uint32_t index, uint32_t gen);

// The target's current value (false when the target is gone).
bool ReadValue(TweenState& t, float out[4]);
bool WriteValue(TweenState& t, const float v[4]);
// Fixes the tween's ends from the value it starts at (relative ends, rotation modes).
void SetEnds(TweenState& t, const float current[4]);
// A new tween, not yet running anything; the frame loop is plugged in on first use.
TweenHandle NewTween(TweenProp prop, const Object* target, float duration, TweenState*& out);

}  // namespace engine::detail
