#pragma once
// Tweens: values of objects animated over time, stepped once a frame in the
// tween phase. A tween is reached through a small handle that reads as inactive
// once the tween has finished or been killed, and whose settings chain:
//   Tween::Scale(pop, 1, 0.35f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete(done);
// Start values are taken when a tween first runs (after its delay). A tween runs on
// game time unless SetUpdate(true) puts it on real time. A tween whose target was
// destroyed stops without calling anything; a finished or killed tween never calls
// anything again. The default ease is OutQuad (Linear for sequences).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/math.h"
#include "engine/motion/ease.h"
#include "engine/scene/game_object.h"

namespace engine {

class Graphic;
class Image;
class Text;
class CanvasGroup;
class ScrollRect;
struct Material;

enum class LoopType { Restart, Yoyo };
// Fast turns the short way; FastBeyond360 counts every degree from start to end.
enum class RotateMode { Fast, FastBeyond360 };

class TweenHandle;
namespace detail {
enum class TweenProp : uint8_t;
struct TweenState;
TweenHandle NewTween(TweenProp prop, const Object* target, float duration, TweenState*& out);
}  // namespace detail

class TweenHandle {
  public:
    TweenHandle() = default;

    bool IsActive() const;
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenHandle&) const = default;

    TweenHandle& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    TweenHandle& SetDelay(float seconds);
    // loops: -1 for endless (not inside a sequence).
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: real time, ignoring the time scale.
    TweenHandle& SetUpdate(bool realTime);
    // The end value is an offset from the start value.
    TweenHandle& SetRelative(bool relative = true);
    // Runs from the given end value to the current one; the target jumps there now.
    TweenHandle& From();
    // Ties the tween's life to an object (for tweens made from functions).
    TweenHandle& SetTarget(const Object* target);
    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void()> fn);
    TweenHandle& OnStepComplete(std::function<void()> fn);  // at the end of each loop
    TweenHandle& Pause();
    TweenHandle& Play();
    // Ends the tween; with complete, it first jumps to its end and calls OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;

    // Engine internals.
    uint32_t index() const { return index_; }
    uint32_t generation() const { return gen_; }

  protected:
    // Only the tween table and its system calls make handles to its slots.
    friend class Tween;
    friend TweenHandle detail::NewTween(detail::TweenProp prop, const Object* target,
                                        float duration, detail::TweenState*& out);
    TweenHandle(uint32_t index, uint32_t gen) : index_(index), gen_(gen) {}

    uint32_t index_ = 0;
    uint32_t gen_ = 0;
};

// A timeline of tweens and callbacks played as one tween.
class Sequence : public TweenHandle {
  public:
    Sequence() = default;
    explicit Sequence(TweenHandle h) : TweenHandle(h) {}
    // After everything so far (a tween's own delay is added to where it goes).
    Sequence& Append(TweenHandle t);
    // At the start, moving everything else later.
    Sequence& Prepend(TweenHandle t);
    // At the same time as the last one added.
    Sequence& Join(TweenHandle t);
    Sequence& Insert(float at, TweenHandle t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);
};

class Tween {
  public:
    // Transforms of objects (world, local and anchored positions, rotation, scale).
    static TweenHandle Move(GameObject* obj, Vec3 to, float duration);
    static TweenHandle MoveX(GameObject* obj, float to, float duration);
    static TweenHandle MoveY(GameObject* obj, float to, float duration);
    static TweenHandle LocalMove(GameObject* obj, Vec3 to, float duration);
    static TweenHandle LocalMoveX(GameObject* obj, float to, float duration);
    static TweenHandle LocalMoveY(GameObject* obj, float to, float duration);
    static TweenHandle AnchorPos(GameObject* obj, Vec2 to, float duration);
    static TweenHandle AnchorPosX(GameObject* obj, float to, float duration);
    static TweenHandle AnchorPosY(GameObject* obj, float to, float duration);
    static TweenHandle Rotate(GameObject* obj, Vec3 euler, float duration,
                              RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(GameObject* obj, Vec3 euler, float duration,
                                   RotateMode mode = RotateMode::Fast);
    static TweenHandle Scale(GameObject* obj, Vec3 to, float duration);
    static TweenHandle Scale(GameObject* obj, float uniform, float duration);
    static TweenHandle ScaleX(GameObject* obj, float to, float duration);
    static TweenHandle ScaleY(GameObject* obj, float to, float duration);
    // A rect's size delta, or its whole size whatever its anchors.
    static TweenHandle SizeDelta(GameObject* obj, Vec2 to, float duration);
    static TweenHandle RectSize(GameObject* obj, Vec2 to, float duration);

    // Arcs of the given height, one per jump, ending at `to` (world, local or anchored).
    static TweenHandle Jump(GameObject* obj, Vec3 to, float height, int jumps, float duration);
    static TweenHandle LocalJump(GameObject* obj, Vec3 to, float height, int jumps, float duration);
    static TweenHandle AnchorJump(GameObject* obj, Vec2 to, float height, int jumps,
                                  float duration);

    // Out by `punch` and back, vibrato swings a second, each elasticity times the last
    // one's reach back the other way; ends where it began.
    static TweenHandle PunchPosition(GameObject* obj, Vec3 punch, float duration, int vibrato = 10,
                                     float elasticity = 1);
    static TweenHandle PunchAnchorPos(GameObject* obj, Vec2 punch, float duration, int vibrato = 10,
                                      float elasticity = 1);
    static TweenHandle PunchScale(GameObject* obj, Vec3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1);
    static TweenHandle PunchRotation(GameObject* obj, Vec3 punch, float duration, int vibrato = 10,
                                     float elasticity = 1);
    // Random swings up to `strength` on each axis, vibrato a second, each turned from the
    // last by 180 degrees plus up to `randomness` degrees; shrinking to nothing with
    // fadeOut. A single strength shakes position and anchors in x and y, rotation
    // about the depth axis. Draws from the cosmetic random stream.
    static TweenHandle ShakePosition(GameObject* obj, float duration, Vec3 strength,
                                     int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakePosition(GameObject* obj, float duration, float strength = 1,
                                     int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeAnchorPos(GameObject* obj, float duration, float strength = 100,
                                      int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeRotation(GameObject* obj, float duration, Vec3 strength,
                                     int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeRotation(GameObject* obj, float duration, float strength = 90,
                                     int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static TweenHandle ShakeScale(GameObject* obj, float duration, float strength = 1,
                                  int vibrato = 10, float randomness = 90, bool fadeOut = true);

    // UI values.
    static TweenHandle Fade(Graphic* g, float alpha, float duration);
    static TweenHandle Fade(CanvasGroup* g, float alpha, float duration);
    static TweenHandle ColorTo(Graphic* g, Color to, float duration);
    static TweenHandle Fill(Image* image, float to, float duration);
    static TweenHandle MaterialFloat(Graphic* g, const std::string& name, float to, float duration);
    // A material held by another component (a skeleton's, say), alive as long as `owner`.
    static TweenHandle MaterialFloat(Component* owner, Material* material, const std::string& name,
                                     float to, float duration);
    static TweenHandle NormalizedPos(ScrollRect* s, Vec2 to, float duration);
    static TweenHandle VerticalNormalizedPos(ScrollRect* s, float to, float duration);
    static TweenHandle HorizontalNormalizedPos(ScrollRect* s, float to, float duration);
    // Puts the text in the label and reveals it a character at a time.
    static TweenHandle Type(Text* label, std::string text, float duration);

    // Numbers.
    static TweenHandle Float(float from, float to, float duration,
                             std::function<void(float)> onValue);
    static TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to,
                          float duration);
    static TweenHandle DelayedCall(float seconds, std::function<void()> fn, bool realTime = false);
    static Sequence NewSequence();

    // Every running tween whose target is this object (its own tweens, not those of its
    // components or children); returns how many.
    static int Kill(const Object* target, bool complete = false);
    static void KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    static int ActiveCount();

    // The tween phase.
    static void Update(float deltaTime, float unscaledDeltaTime);
    // Drops every tween without calling anything (engine shutdown).
    static void Clear();
};

}  // namespace engine
