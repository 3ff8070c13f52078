#pragma once
// A stand-in for skeletal animation: named animations played on tracks (the game
// uses track 0), each lasting what the scene data says (a default otherwise), with
// a loop flag, a time scale on the skeleton and one on its state, and a completion
// event each time an animation reaches its end (every loop of a looping one).
// Nothing is drawn from bones; the renderer shows the animation's name.
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_figure.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

struct TrackEntry {
    int track = 0;
    std::string animation;
    bool loop = false;
    float duration = 1;
    float trackTime = 0;  // seconds played, loops included
    float timeScale = 1;
    float delay = 0;  // queued entries: seconds after the previous entry started
    bool IsComplete() const { return trackTime >= duration; }
};

class AnimationState {
  public:
    float timeScale = 1;
    // Fired with the finished entry; a listener may set the next animation.
    UiEvent<const TrackEntry&> Complete;

    TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
    // Plays after the current entry of the track ends (or after delay seconds of it).
    TrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
    TrackEntry* GetCurrent(int track);
    void ClearTrack(int track);
    void ClearTracks();
    void Update(float delta);

    // Engine internals: where durations come from.
    std::function<float(const std::string&)> durationOf;

  private:
    struct Track {
        bool playing = false;
        TrackEntry current;
        std::vector<TrackEntry> queue;
    };
    Track& TrackAt(int track);
    TrackEntry MakeEntry(int track, const std::string& name, bool loop) const;
    std::vector<Track> tracks_;
};

// Under a canvas it is drawn in the canvas's order; elsewhere the main camera sees it.
class SkeletonAnimation : public CanvasFigure {
  public:
    // Seconds per animation name.
    OrderedMap<std::string, float> animations;
    float defaultDuration = 1;
    // Played on track 0 from Start when not empty.
    std::string animationName;
    bool loop = false;
    float timeScale = 1;
    bool unscaledTime = false;
    Color color;
    Material material;

    static void Describe(TypeBuilder<SkeletonAnimation>& b);

    SkeletonAnimation();
    SkeletonAnimation(const SkeletonAnimation& o);
    AnimationState& state() { return state_; }
    float DurationOf(const std::string& name) const;
    bool HasAnimation(const std::string& name) const { return animations.contains(name); }

    void Start() override;
    void Update() override;

  private:
    AnimationState state_;
};

}  // namespace engine
