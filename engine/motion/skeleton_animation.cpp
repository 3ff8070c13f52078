/*
 * Plays named animations as clocks on numbered tracks, without any pose or bone data. The
 * component passes its scaled frame time to the state, which advances each playing track, counts
 * the ends it passed, fires Complete and then may bring in the next queued entry. Lengths come
 * from the component's own map through the durationOf callback, which both constructors bind.
 */
#include "engine/motion/skeleton_animation.h"

#include <cmath>

#include "engine/base/time.h"
#include "engine/ui/ui_fields.h"

namespace engine {

// Growing the vector can move the tracks, so entry pointers and references obtained earlier may no
// longer be valid afterwards.
AnimationState::Track& AnimationState::TrackAt(int track) {
    if (track < 0) track = 0;
    if (static_cast<size_t>(track) >= tracks_.size()) tracks_.resize(track + 1);
    return tracks_[track];
}

TrackEntry AnimationState::MakeEntry(int track, const std::string& name, bool loop) const {
    TrackEntry e;
    e.track = track;
    e.animation = name;
    e.loop = loop;
    // The length is read once, here; changing the map later does not affect entries already made.
    e.duration = durationOf ? durationOf(name) : 1;
    return e;
}

// Dropping the queue first means that nothing queued for the old animation follows the new one.
TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    Track& t = TrackAt(track);
    t.queue.clear();
    t.current = MakeEntry(track, name, loop);
    t.playing = true;
    return &t.current;
}

TrackEntry* AnimationState::AddAnimation(int track, const std::string& name, bool loop,
                                         float delay) {
    Track& t = TrackAt(track);
    if (!t.playing) {
        TrackEntry* e = SetAnimation(track, name, loop);
        e->delay = delay;
        return e;
    }
    t.queue.push_back(MakeEntry(track, name, loop));
    t.queue.back().delay = delay;
    return &t.queue.back();
}

// A non-looping entry that has ended is still returned, since a track stops playing only when it
// is cleared.
TrackEntry* AnimationState::GetCurrent(int track) {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size() || !tracks_[track].playing)
        return nullptr;
    return &tracks_[track].current;
}

void AnimationState::ClearTrack(int track) {
    // Reset in place rather than erased, so that the other tracks keep their numbers.
    if (track >= 0 && static_cast<size_t>(track) < tracks_.size()) tracks_[track] = Track{};
}

void AnimationState::ClearTracks() {
    tracks_.clear();
}

void AnimationState::Update(float delta) {
    for (size_t i = 0; i < tracks_.size(); ++i) {
        if (!tracks_[i].playing) continue;
        TrackEntry& e = tracks_[i].current;
        float before = e.trackTime;
        e.trackTime += delta * timeScale * e.timeScale;
        float d = e.duration > 0 ? e.duration : 0;
        // Counts the ends crossed in this step. A loop of 1 second going from 0.9 to 2.1 passes
        // floor(2.1) - floor(0.9) = 2. Without a length, a looping entry passes once per update
        // and another one while its time was still 0.
        int passes = 0;
        if (d <= 0)
            passes = before == 0 || e.loop ? 1 : 0;
        else if (e.loop)
            passes = static_cast<int>(std::floor(e.trackTime / d) - std::floor(before / d));
        else
            passes = before < d && e.trackTime >= d ? 1 : 0;
        if (passes > 4) passes = 4;  // a long pause in one frame: a few events are enough
        // Decided before listeners run, from the queue as it stands now. A positive delay counts
        // from the current entry's start, so 0.5 cuts a 2-second animation short; otherwise the
        // switch waits for an end, which for a loop is the end of a pass.
        bool moveOn =
            !tracks_[i].queue.empty() &&
            (tracks_[i].queue.front().delay > 0 ? e.trackTime >= tracks_[i].queue.front().delay
                                                : passes > 0);
        // A copy, because a listener may replace the entry or resize the tracks, leaving `e`
        // unusable. From here on the track is reached by index.
        TrackEntry finished = e;
        for (int k = 0; k < passes; ++k) Complete.Invoke(finished);
        // Everything is checked again after the listeners: one may have cleared the tracks,
        // emptied the queue or set another animation, which then takes precedence.
        if (moveOn && i < tracks_.size() && !tracks_[i].queue.empty() &&
            tracks_[i].current.animation == finished.animation) {
            tracks_[i].current = tracks_[i].queue.front();
            tracks_[i].current.delay = 0;
            tracks_[i].queue.erase(tracks_[i].queue.begin());
        }
    }
}

// The playing state is not among the fields; Start sets it up from animationName.
void SkeletonAnimation::Describe(TypeBuilder<SkeletonAnimation>& b) {
    b.Field("animations", &SkeletonAnimation::animations)
        .Field("defaultDuration", &SkeletonAnimation::defaultDuration)
        .Field("animationName", &SkeletonAnimation::animationName)
        .Field("loop", &SkeletonAnimation::loop)
        .Field("timeScale", &SkeletonAnimation::timeScale)
        .Field("unscaledTime", &SkeletonAnimation::unscaledTime)
        .Field("color", &SkeletonAnimation::color)
        .Field("material", &SkeletonAnimation::material);
}

SkeletonAnimation::SkeletonAnimation() {
    state_.durationOf = [this](const std::string& n) { return DurationOf(n); };
}

// Tracks and Complete listeners are not copied, so the copy begins idle. The callback is bound
// afresh because the source's captures the source's `this` and would read its map, even after its
// destruction. A new field has to be added to this list to be copied.
SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& o)
    : CanvasFigure(o),
      animations(o.animations),
      defaultDuration(o.defaultDuration),
      animationName(o.animationName),
      loop(o.loop),
      timeScale(o.timeScale),
      unscaledTime(o.unscaledTime),
      color(o.color),
      material(o.material) {
    state_.timeScale = o.state_.timeScale;
    state_.durationOf = [this](const std::string& n) { return DurationOf(n); };
}

float SkeletonAnimation::DurationOf(const std::string& name) const {
    auto it = animations.find(name);
    return it == animations.end() ? defaultDuration : it->second;
}

void SkeletonAnimation::Start() {
    // An animation set on track 0 before Start is left playing.
    if (!animationName.empty() && !state_.GetCurrent(0))
        state_.SetAnimation(0, animationName, loop);
}

void SkeletonAnimation::Update() {
    float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // This scale multiplies with the state's and the entry's: 0.1 s at 2, 0.5 and 1 advances the
    // track by 0.1 s.
    state_.Update(dt * timeScale);
}

}  // namespace engine
