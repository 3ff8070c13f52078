#include "engine/io/clock.h"

#include <chrono>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/io/settings.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

int64_t SecondsToTicks(double seconds) {
    return static_cast<int64_t>(std::llround(seconds * DateTime::kTicksPerSecond));
}

class SystemClockSource final : public ClockSource {
  public:
    int64_t DeviceUtcTicks() override {
        auto since = std::chrono::system_clock::now().time_since_epoch();
        return DateTime::kUnixEpochTicks +
               std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    }
    int64_t MonotonicTicks() override {
        auto since = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    }
};

// Moves by the real time of each frame, from the frame loop's own count.
class SteppedClockSource final : public ClockSource {
  public:
    explicit SteppedClockSource(int64_t startUtcTicks)
        : start_(startUtcTicks), progress_(std::make_shared<Progress>()) {
        // The frame loop may still hold this system for the current phase after the
        // source is replaced: it sees the progress expire and does nothing.
        system_ = Engine::AddSystem(Phase::Deliver, [weak = std::weak_ptr<Progress>(progress_)] {
            if (auto p = weak.lock()) p->OnFrame();
        });
    }
    ~SteppedClockSource() override { Engine::RemoveSystem(system_); }
    int64_t DeviceUtcTicks() override { return start_ + MonotonicTicks(); }
    int64_t MonotonicTicks() override { return SecondsToTicks(progress_->elapsed); }

  private:
    struct Progress {
        double elapsed = 0;
        double lastTime = Time::unscaledTime();
        int64_t lastFrame = Time::frameCount();
        void OnFrame() {
            double now = Time::unscaledTime();
            int64_t frame = Time::frameCount();
            // After an engine reset the frame time starts again from zero.
            bool restarted = frame < lastFrame || now < lastTime;
            elapsed += restarted ? now : now - lastTime;
            lastTime = now;
            lastFrame = frame;
        }
    };

    int64_t start_;
    std::shared_ptr<Progress> progress_;
    int system_ = 0;
};

struct ClockState {
    std::unique_ptr<ClockSource> source;
    int64_t deviceShift = 0;
    int64_t unbiasedAnchor = 0;  // unmovable time = anchor + monotonic count

    void Install(std::unique_ptr<ClockSource> s) {
        source = std::move(s);
        deviceShift = 0;
        unbiasedAnchor = source->DeviceUtcTicks() - source->MonotonicTicks();
    }
    int64_t Device() { return source->DeviceUtcTicks() + deviceShift; }
    int64_t Unbiased() { return unbiasedAnchor + source->MonotonicTicks(); }
};

// Never destroyed: the stepped source unregisters from the frame loop, which
// must still exist when it does.
ClockState& St() {
    static ClockState* state = [] {
        auto* s = new ClockState;
        s->Install(std::make_unique<SystemClockSource>());
        return s;
    }();
    return *state;
}

}  // namespace

DateTime Clock::UtcNow() {
    return DateTime(St().Device(), DateKind::Utc);
}
DateTime Clock::Now() {
    return UtcNow().ToLocal();
}
DateTime Clock::UnbiasedUtcNow() {
    return DateTime(St().Unbiased(), DateKind::Utc);
}
DateTime Clock::UnbiasedNow() {
    return UnbiasedUtcNow().ToLocal();
}

void Clock::UseSteppedClock(DateTime instant) {
    St().source.reset();  // the old stepped source leaves the frame loop first
    St().Install(std::make_unique<SteppedClockSource>(instant.ToUniversal().ticks()));
}

void Clock::UseSystemClock() {
    SetSource(std::make_unique<SystemClockSource>());
}

void Clock::SetSource(std::unique_ptr<ClockSource> source) {
    St().source.reset();
    St().Install(source ? std::move(source) : std::make_unique<SystemClockSource>());
}

void Clock::Set(DateTime instant) {
    auto& st = St();
    int64_t target = instant.ToUniversal().ticks();
    st.deviceShift = target - st.source->DeviceUtcTicks();
    st.unbiasedAnchor = target - st.source->MonotonicTicks();
}

void Clock::Move(double seconds) {
    MoveDevice(seconds);
    MoveUnbiased(seconds);
}

// Moves saturate at the ends of the calendar, as a date's own add does, so no
// distance can wrap a clock round to another year.
void Clock::MoveDevice(double seconds) {
    auto& st = St();
    if (std::isnan(seconds)) return;
    int64_t target = DateTime(st.Device(), DateKind::Utc).AddSeconds(seconds).ticks();
    st.deviceShift = target - st.source->DeviceUtcTicks();
}
void Clock::MoveUnbiased(double seconds) {
    auto& st = St();
    if (std::isnan(seconds)) return;
    int64_t target = DateTime(st.Unbiased(), DateKind::Utc).AddSeconds(seconds).ticks();
    st.unbiasedAnchor = target - st.source->MonotonicTicks();
}

void Clock::UseTimeZoneSetting() {
    std::string text = Settings::String("time_zone");
    if (text.empty()) text = "system";
    auto zone = TimeZone::Parse(text);
    if (!zone) {
        Log::Warning("clock: " + zone.error() + "; the system's time zone is used");
        TimeZone::SetLocal(TimeZone::System());
        return;
    }
    TimeZone::SetLocal(*zone);
}

void Clock::Reset() {
    UseSystemClock();
    TimeZone::SetLocal(TimeZone::System());
}

}  // namespace engine
