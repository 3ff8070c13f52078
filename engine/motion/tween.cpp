// The tween system: storage, handles, stepping, loops and sequences.
#include "engine/motion/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/base/time.h"
#include "engine/motion/tween_values.h"
#include "engine/scene/engine.h"

namespace engine {
namespace detail {
namespace {

// Tween states in chunks that never move, so that a state stays put while callbacks
// add tweens, and tweens made one after another lie side by side for the frame's
// walk over them.
class StateChunks {
  public:
    TweenState& operator[](size_t i) { return chunks_[i >> kShift][i & kMask]; }
    TweenState& back() { return (*this)[size_ - 1]; }
    size_t size() const { return size_; }
    void emplace_back() {
        if (size_ == chunks_.size() * kChunk)
            chunks_.push_back(std::make_unique<TweenState[]>(kChunk));
        ++size_;
    }
    void clear() {
        chunks_.clear();
        size_ = 0;
    }

  private:
    static constexpr size_t kShift = 6, kChunk = size_t{1} << kShift, kMask = kChunk - 1;
    std::vector<std::unique_ptr<TweenState[]>> chunks_;
    size_t size_ = 0;
};

struct Store {
    StateChunks states;
    std::vector<TweenState*> active;  // every live tween, in creation order
    std::vector<uint32_t> free;
    bool compactDue = false;
    uint32_t genSeed = 0;  // never reset, so no handle from before a Clear matches a new tween
};

// Made before any code runs, so that the frame reads it without a guard.
constinit Store store;

Store& S() {
    return store;
}

void Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Engine::AddSystem(Phase::Tweens,
                      [] { Tween::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    Engine::AddShutdownHook([] { Tween::Clear(); });
}

double FullDuration(const TweenState& t) {
    if (t.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(t.duration) * std::max(1, t.loops);
}

void Release(TweenState& t);

// Ends a tween without calling anything; the sequence's children go with it.
void Drop(TweenState& t) {
    if (!t.alive) return;
    t.alive = false;
    t.fast = false;
    ++t.gen;
    S().compactDue = true;
    for (auto& item : t.items)
        if (!item.isCallback)
            if (TweenState* c = Resolve(item.tween, item.gen)) Drop(*c);
}

void Release(TweenState& t) {
    uint32_t gen = t.gen;
    t = TweenState{};
    t.gen = gen + 1;
    S().genSeed = std::max(S().genSeed, t.gen);
}

bool Startup(TweenState& t) {
    t.started = true;
    if (t.isSequence || t.prop == TweenProp::None) return true;
    float cur[4] = {};
    if (!ReadValue(t, cur)) return false;
    SetEnds(t, cur);
    return true;
}

void ApplyAt(TweenState& t, double pos);
void AdvanceSequence(TweenState& s, double prev, double now);

// Finds the loop that `pos` falls in and keeps its bounds. Multiplying by the
// inverse spares the division; the product may miss a loop's exact end by a hair,
// settled by comparing times (exact while loop * d fits a double's mantissa: 2^29
// loops). Past that (days of play on an endless short tween), or before the start,
// nothing is kept and false gives the fraction and the loop's parity from a division.
[[gnu::noinline]] bool SettleLoop(TweenState& t, double pos, float& norm, bool& odd) {
    const double d = t.duration;
    const double whole = pos * t.inverseDuration;
    if (whole >= 0 && whole < 536870912.0) {
        int loop = static_cast<int>(whole);  // truncation is the floor from 0 on
        double begin = loop * d;
        if (begin > pos)
            begin = --loop * d;
        else if (begin + d <= pos)
            begin = ++loop * d;
        t.loopStart = begin;
        t.loopEnd = begin + d;
        t.loopOdd = loop & 1;
        return true;
    }
    const double below = std::floor(pos / d);
    odd = std::fmod(below, 2.0) != 0;
    norm = static_cast<float>(pos / d - below);
    return false;
}

// The fraction played of the loop that `pos` falls in (duration above 0).
[[gnu::always_inline]] inline float LoopFraction(TweenState& t, double pos, bool& odd) {
    if (!(pos >= t.loopStart && pos < t.loopEnd)) [[unlikely]] {
        float norm = 0;
        if (!SettleLoop(t, pos, norm, odd)) return norm;
    }
    odd = t.loopOdd;
    return static_cast<float>((pos - t.loopStart) * t.inverseDuration);
}

// The value at a fraction of an odd or even loop, written to the target already
// looked up.
[[gnu::always_inline]] inline void WriteAt(TweenState& t, float norm, bool odd, Object* target) {
    if (t.loopType == LoopType::Yoyo && odd) norm = 1 - norm;
    float v[4] = {};
    ValueAt(t, norm, v);
    WriteValue(t, target, v);
}

// The value at a time (loops included) written to the target already looked up.
void ApplyAt(TweenState& t, double pos, Object* target) {
    const double d = t.duration;
    const int loops = std::max(1, t.loops);
    bool odd = false;
    float norm = 1;
    if (d <= 0)
        odd = t.loops >= 0 && ((loops - 1) & 1);
    else if (t.loops >= 0 && pos >= d * loops)
        odd = (loops - 1) & 1;
    else
        norm = LoopFraction(t, pos, odd);
    WriteAt(t, norm, odd, target);
}

void ApplyAt(TweenState& t, double pos) {
    Object* target = t.hasTarget ? t.target.object() : nullptr;
    if (t.hasTarget && !target)
        Drop(t);
    else
        ApplyAt(t, pos, target);
}

// Moves a child of a sequence to a time of its own.
void ApplyChild(TweenState& c, double local) {
    if (c.isSequence)
        AdvanceSequence(c, c.position, local);
    else
        ApplyAt(c, local);
    c.position = local;
}

// Calls a callback that a tween holds without copying it, as a copy may take memory:
// it is moved out for the call, so that it may replace itself, and put back unless
// it did.
void CallHeld(std::function<void()>& slot) {
    if (!slot) return;
    std::function<void()> fn;
    fn.swap(slot);
    fn();
    if (!slot) slot.swap(fn);
}

float EasedTime(const TweenState& s, float t) {
    if (s.ease == Ease::Linear || s.duration <= 0) return t;
    return EvaluateEase(s.ease, t / s.duration, s.overshoot) * s.duration;
}

// Plays a sequence's timeline from one time to another inside one loop.
void GotoSequence(TweenState& s, float from, float to, uint32_t gen) {
    auto alive = [&] { return s.alive && s.gen == gen; };
    if (to >= from) {
        for (size_t i = 0; i < s.items.size() && alive(); ++i) {
            SequenceItem& it = s.items[i];
            if (it.isCallback) {
                if (!it.started && it.start <= to) {
                    it.started = true;
                    CallHeld(it.callback);
                }
                continue;
            }
            if (to < it.start || (it.completed && from >= it.end)) continue;  // not reached or done
            TweenState* c = Resolve(it.tween, it.gen);
            if (!c) continue;
            if (c->hasTarget && !c->target.object()) continue;
            if (!c->started && !Startup(*c)) continue;
            it.started = true;
            ApplyChild(*c, std::min(to, it.end) - it.start);
            if (!alive()) return;
            CallHeld(c->onUpdate);
            if (to >= it.end && !s.items[i].completed) {
                s.items[i].completed = true;
                CallHeld(c->onComplete);
            }
        }
    } else {
        for (size_t i = s.items.size(); i-- > 0 && alive();) {
            SequenceItem& it = s.items[i];
            if (it.isCallback || !it.started || from < it.start) continue;
            TweenState* c = Resolve(it.tween, it.gen);
            if (!c || (c->hasTarget && !c->target.object())) continue;
            ApplyChild(*c, std::max(to, it.start) - it.start);
            if (to < it.end) s.items[i].completed = false;
            CallHeld(c->onUpdate);
        }
    }
}

// Back to the start for the next loop, the latest items first.
void Rewind(TweenState& s) {
    for (size_t i = s.items.size(); i-- > 0;) {
        SequenceItem& it = s.items[i];
        if (!it.isCallback && it.started)
            if (TweenState* c = Resolve(it.tween, it.gen);
                c && !(c->hasTarget && !c->target.object()))
                ApplyChild(*c, 0);
        it.completed = false;
        if (it.isCallback) it.started = false;
    }
}

void AdvanceSequence(TweenState& s, double prev, double now) {
    uint32_t gen = s.gen;
    double d = s.duration;
    if (d <= 0) {
        GotoSequence(s, 0, 0, gen);
        return;
    }
    auto loopOf = [&](double p) {
        if (s.loops >= 0 && p >= d * std::max(1, s.loops)) return std::max(1, s.loops) - 1;
        return static_cast<int>(std::floor(p / d));
    };
    int first = loopOf(prev), last = loopOf(now);
    if (last - first > 2) first = last - 2;  // a huge step: the last loops suffice
    bool yoyo = s.loopType == LoopType::Yoyo;
    for (int k = first; k <= last && s.alive && s.gen == gen; ++k) {
        bool back = yoyo && (k & 1);
        double a = k == first ? std::max(0.0, prev - k * d) : 0;
        double b = k == last ? now - k * d : d;
        if (k != first) {
            if (!yoyo)
                Rewind(s);
            else if (!back)
                for (auto& it : s.items)
                    if (it.isCallback) it.started = false;
        }
        float ta = static_cast<float>(back ? d - a : a), tb = static_cast<float>(back ? d - b : b);
        GotoSequence(s, EasedTime(s, ta), EasedTime(s, tb), gen);
    }
}

void Finish(TweenState& t) {
    auto done = std::move(t.onComplete);
    Drop(t);
    if (done) done();
}

// Whether the frames to come may take the short way (see TweenState::fast).
bool Eligible(const TweenState& t) {
    return t.alive && !t.sequenced && t.playing && t.delayDone && t.started && !t.isSequence &&
           !t.onStepComplete && t.duration > 0;
}

// One frame of a top-level tween.
void Step(TweenState& t, float dtGame, float dtReal) {
    if (!t.alive | t.sequenced | !t.playing) return;  // one branch for the three
    const uint32_t gen = t.gen;
    auto alive = [&] { return t.alive && t.gen == gen; };
    // The target is looked up once a frame, and written through the pointer.
    Object* target = t.hasTarget ? t.target.object() : nullptr;
    if (t.hasTarget && !target) {
        Drop(t);
        return;
    }
    float dt = t.realTime ? dtReal : dtGame;
    if (!t.delayDone) {
        t.elapsedDelay += dt;
        if (t.elapsedDelay < t.delay) return;
        dt = t.elapsedDelay - t.delay;
        t.delayDone = true;
    }
    if (!t.started && !Startup(t)) {
        Drop(t);
        return;
    }
    const double prev = t.position, full = FullDuration(t);
    t.position += dt;
    const bool done = t.position >= full;
    if (done) t.position = full;
    if (t.isSequence)
        AdvanceSequence(t, prev, t.position);
    else
        ApplyAt(t, t.position, target);  // setters and listeners may end it
    if (!alive()) return;
    if (t.onStepComplete && t.duration > 0 &&
        std::floor(t.position / t.duration) > std::floor(prev / t.duration))
        CallHeld(t.onStepComplete);
    if (!alive()) return;
    CallHeld(t.onUpdate);
    if (!alive()) return;
    if (done) {
        Finish(t);
        return;
    }
    t.fast = Eligible(t);
    t.end = full;
}

// The frame of a tween on the short way: the steps above that such a tween takes,
// the usual case of the frame. False, with nothing changed, when the frame needs the
// full step: the target is gone, or the tween ends.
[[gnu::always_inline]] inline bool StepFast(TweenState& t, float dtGame, float dtReal) {
    Object* target = nullptr;
    if (t.hasTarget && !(target = t.target.object())) return false;
    const double pos = t.position + (t.realTime ? dtReal : dtGame);
    if (pos >= t.end) return false;
    t.position = pos;
    const uint32_t gen = t.gen;  // a drop moves it on
    bool odd = false;
    const float norm = LoopFraction(t, pos, odd);
    WriteAt(t, norm, odd, target);  // setters and listeners may end it
    if (t.onUpdate && t.gen == gen) CallHeld(t.onUpdate);
    return true;
}

void Compact() {
    auto& s = S();
    if (!s.compactDue) return;
    s.compactDue = false;
    size_t w = 0;
    for (TweenState* t : s.active) {
        if (t->alive) {
            s.active[w++] = t;
        } else {
            s.free.push_back(t->index);
            Release(*t);
        }
    }
    s.active.resize(w);
}

}  // namespace

TweenState* Resolve(uint32_t index, uint32_t gen) {
    auto& s = S();
    if (index >= s.states.size()) return nullptr;
    TweenState& t = s.states[index];
    return t.alive && t.gen == gen ? &t : nullptr;
}

TweenState* Edit(uint32_t index, uint32_t gen) {
    TweenState* t = Resolve(index, gen);
    if (t) t->fast = false;
    return t;
}

TweenHandle NewTween(TweenProp prop, const Object* target, float duration, TweenState*& out) {
    Install();
    auto& s = S();
    uint32_t index;
    if (!s.free.empty()) {
        index = s.free.back();
        s.free.pop_back();
    } else {
        index = static_cast<uint32_t>(s.states.size());
        s.states.emplace_back();
        s.states.back().gen = ++s.genSeed;
    }
    TweenState& t = s.states[index];
    t.index = index;
    t.alive = true;
    t.prop = prop;
    t.duration = duration > 0 ? duration : 0;
    t.inverseDuration = t.duration > 0 ? 1.0 / t.duration : 0;
    if (target) {
        t.hasTarget = true;
        t.target.Reset(target);
    }
    s.active.push_back(&t);
    out = &t;
    return {index, t.gen};
}

}  // namespace detail

using detail::Resolve;
using detail::TweenState;

// Handle settings.

bool TweenHandle::IsActive() const {
    return Resolve(index_, gen_) != nullptr;
}

bool TweenHandle::IsPlaying() const {
    TweenState* t = Resolve(index_, gen_);
    return t && t->playing;
}

TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot) {
    if (TweenState* t = detail::Edit(index_, gen_)) {
        t->ease = ease;
        t->overshoot = overshoot;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (TweenState* t = detail::Edit(index_, gen_); t && !t->sequenced)
        t->delay = seconds > 0 ? seconds : 0;
    return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (TweenState* t = detail::Edit(index_, gen_)) {
        t->loops = loops < 0 ? (t->sequenced ? 1 : -1) : std::max(1, loops);
        t->loopType = type;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool realTime) {
    if (TweenState* t = detail::Edit(index_, gen_)) t->realTime = realTime;
    return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (TweenState* t = detail::Edit(index_, gen_); t && !t->started) t->relative = relative;
    return *this;
}

TweenHandle& TweenHandle::From() {
    TweenState* t = detail::Edit(index_, gen_);
    if (!t || t->started || t->isSequence || t->path == detail::TweenPath::Waypoints) return *this;
    float cur[4] = {};
    if (!detail::ReadValue(*t, cur)) return *this;
    float start[4];
    for (int i = 0; i < 4; ++i) start[i] = t->relative ? cur[i] + t->to[i] : t->to[i];
    for (int i = 0; i < 4; ++i) t->to[i] = cur[i];
    t->relative = false;
    detail::SetEnds(*t, start);
    t->started = true;
    float v[4];
    detail::ValueAt(*t, 0, v);
    if (t->prop == detail::TweenProp::TextVisible) v[0] = start[0];
    detail::WriteValue(*t, v);
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object* target) {
    if (TweenState* t = detail::Edit(index_, gen_); t && t->prop == detail::TweenProp::Custom) {
        t->hasTarget = target != nullptr;
        t->target.Reset(target);
    } else if (t && t->prop == detail::TweenProp::None) {
        t->hasTarget = target != nullptr;
        t->target.Reset(target);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (TweenState* t = detail::Edit(index_, gen_)) t->onComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    if (TweenState* t = detail::Edit(index_, gen_)) t->onUpdate = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::OnStepComplete(std::function<void()> fn) {
    if (TweenState* t = detail::Edit(index_, gen_)) t->onStepComplete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::Pause() {
    if (TweenState* t = detail::Edit(index_, gen_)) t->playing = false;
    return *this;
}

TweenHandle& TweenHandle::Play() {
    if (TweenState* t = detail::Edit(index_, gen_)) t->playing = true;
    return *this;
}

void TweenHandle::Kill(bool complete) {
    TweenState* t = detail::Edit(index_, gen_);
    if (!t || t->sequenced) return;
    if (!complete) {
        detail::Drop(*t);
        return;
    }
    if (t->hasTarget && !t->target.object()) {
        detail::Drop(*t);
        return;
    }
    if (!t->started && !detail::Startup(*t)) {
        detail::Drop(*t);
        return;
    }
    double prev = t->position;
    double end = t->loops < 0 ? static_cast<double>(t->duration) *
                                    (std::floor(prev / std::max(t->duration, 1e-6f)) + 1)
                              : detail::FullDuration(*t);
    t->position = end;
    if (t->isSequence)
        detail::AdvanceSequence(*t, prev, end);
    else
        detail::ApplyAt(*t, end);
    if (t->alive && t->gen == gen_) detail::Finish(*t);
}

float TweenHandle::Duration(bool includeLoops) const {
    TweenState* t = Resolve(index_, gen_);
    if (!t) return 0;
    return includeLoops ? static_cast<float>(detail::FullDuration(*t)) : t->duration;
}

float TweenHandle::Elapsed(bool includeLoops) const {
    TweenState* t = Resolve(index_, gen_);
    if (!t) return 0;
    if (includeLoops || t->duration <= 0) return static_cast<float>(t->position);
    return static_cast<float>(std::fmod(t->position, static_cast<double>(t->duration)));
}

// Sequences.

namespace {

TweenState* SequenceOf(const Sequence& s) {
    TweenState* t = Resolve(s.index(), s.generation());
    return t && t->isSequence && !t->started ? t : nullptr;
}

}  // namespace

Sequence& Sequence::Insert(float at, TweenHandle h) {
    TweenState* s = SequenceOf(*this);
    TweenState* c = detail::Edit(h.index(), h.generation());
    if (!s || !c || c == s || c->sequenced) return *this;
    at += c->delay;
    c->delay = c->elapsedDelay = 0;
    c->delayDone = true;
    c->sequenced = true;
    if (c->loops < 0) c->loops = 1;
    float end = at + static_cast<float>(detail::FullDuration(*c));
    detail::SequenceItem item;
    item.tween = h.index();
    item.gen = h.generation();
    item.start = at;
    item.end = end;
    s->items.push_back(std::move(item));
    s->duration = std::max(s->duration, end);
    s->lastInsert = at;
    return *this;
}

Sequence& Sequence::Append(TweenHandle t) {
    TweenState* s = SequenceOf(*this);
    return s ? Insert(s->duration, t) : *this;
}

Sequence& Sequence::Join(TweenHandle t) {
    TweenState* s = SequenceOf(*this);
    return s ? Insert(s->lastInsert, t) : *this;
}

Sequence& Sequence::Prepend(TweenHandle h) {
    TweenState* s = SequenceOf(*this);
    TweenState* c = detail::Edit(h.index(), h.generation());
    if (!s || !c || c == s || c->sequenced) return *this;
    float shift = c->delay + static_cast<float>(detail::FullDuration(*c));
    PrependInterval(shift);
    float keep = s->lastInsert;
    Insert(0, h);
    s->lastInsert = keep;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenState* s = SequenceOf(*this)) s->duration += std::max(0.f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenState* s = SequenceOf(*this);
    if (!s || seconds <= 0) return *this;
    for (auto& it : s->items) {
        it.start += seconds;
        it.end += seconds;
    }
    s->duration += seconds;
    s->lastInsert += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    TweenState* s = SequenceOf(*this);
    return s ? InsertCallback(s->duration, std::move(fn)) : *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    TweenState* s = SequenceOf(*this);
    if (!s) return *this;
    detail::SequenceItem item;
    item.isCallback = true;
    item.callback = std::move(fn);
    item.start = item.end = std::max(0.f, at);
    s->items.push_back(std::move(item));
    s->duration = std::max(s->duration, item.start);
    return *this;
}

Sequence Tween::NewSequence() {
    TweenState* t = nullptr;
    TweenHandle h = detail::NewTween(detail::TweenProp::None, nullptr, 0, t);
    t->isSequence = true;
    t->ease = Ease::Linear;
    return Sequence(h);
}

// The system.

int Tween::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    RefBase ref;
    ref.Reset(target);
    auto& s = detail::S();
    std::vector<TweenHandle> hit;
    for (TweenState* t : s.active)
        if (t->alive && !t->sequenced && t->hasTarget && t->target == ref)
            hit.push_back(TweenHandle(t->index, t->gen));
    for (auto& h : hit) h.Kill(complete);
    return static_cast<int>(hit.size());
}

void Tween::KillAll(bool complete) {
    auto& s = detail::S();
    std::vector<TweenHandle> all;
    for (TweenState* t : s.active)
        if (t->alive && !t->sequenced) all.push_back(TweenHandle(t->index, t->gen));
    for (auto& h : all) h.Kill(complete);
}

bool Tween::IsTweening(const Object* target) {
    if (!target) return false;
    RefBase ref;
    ref.Reset(target);
    auto& s = detail::S();
    for (const TweenState* t : s.active)
        if (t->alive && !t->sequenced && t->hasTarget && t->target == ref) return true;
    return false;
}

int Tween::ActiveCount() {
    int n = 0;
    auto& s = detail::S();
    for (const TweenState* t : s.active)
        if (t->alive && !t->sequenced) ++n;
    return n;
}

void Tween::Update(float deltaTime, float unscaledDeltaTime) {
    auto& s = detail::S();
    size_t n = s.active.size();  // tweens made during the step start next frame
    for (size_t i = 0; i < n; ++i) {
        TweenState& t = *s.active[i];
        if (!t.fast || !detail::StepFast(t, deltaTime, unscaledDeltaTime))
            detail::Step(t, deltaTime, unscaledDeltaTime);
    }
    detail::Compact();
}

void Tween::Clear() {
    auto& s = detail::S();
    s.states.clear();
    s.active.clear();
    s.free.clear();
    s.compactDue = false;
}

}  // namespace engine
