/*
 * Holds callbacks until a later frame and runs them from a system in the delivery phase, which the
 * first post registers and the destructor removes.
 */
#include "platform/local_deliveries.h"

#include "engine/base/time.h"
#include "engine/scene/engine.h"

namespace game {

DeliveryQueue::~DeliveryQueue() {
    if (system_) engine::Engine::RemoveSystem(system_);
}

void DeliveryQueue::Post(std::function<void()> fn, double realSeconds) {
    if (!system_) system_ = engine::Engine::AddSystem(engine::Phase::Deliver, [this] { RunDue(); });
    items_.push_back(
        {engine::Time::unscaledTime() + realSeconds, engine::Time::frameCount(), std::move(fn)});
}

void DeliveryQueue::RunDue() {
    const double now = engine::Time::unscaledTime();
    const int64_t frame = engine::Time::frameCount();
    // Due callbacks leave items_ before any of them runs, because a callback may call Post and
    // grow items_, which would invalidate the iterator.
    std::vector<std::function<void()>> due;
    for (auto it = items_.begin(); it != items_.end();) {
        // An item posted in frame 7 without delay waits for frame 8, even if this phase is still
        // to come in frame 7.
        if (it->postedFrame < frame && it->at <= now) {
            due.push_back(std::move(it->fn));
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    // An answer may post further answers: those wait for the next frame.
    for (auto& fn : due) fn();
}

}  // namespace game
