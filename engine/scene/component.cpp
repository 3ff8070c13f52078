#include "engine/scene/component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/lifecycle.h"

namespace engine {

Component::Component(const Component& o) : Object(o), enabled_(o.enabled_) {}

Component::~Component() {
    StopAllRoutines();
    // A routine still on the stack is retired when it suspends; it must not
    // reach back to this component.
    for (auto* st : routines_) st->owner = nullptr;
    routines_.clear();
    detail::ForgetComponent(this);
    Invalidate();
}

Transform& Component::transform() const {
    return owner_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!owner_ || !owner_->activeInHierarchy()) return;
    if (on)
        detail::ComponentGoesLive(this);
    else
        detail::ComponentGoesDark(this, false);
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
    // Like the engine we mirror: an inactive object cannot start routines.
    if (!owner_ || !owner_->activeInHierarchy() || life_.destroyed) return {};
    return Routines::Start(this, std::move(routine), std::move(name));
}

void Component::StopRoutine(RoutineHandle handle) {
    Routines::Stop(handle);
}
void Component::StopRoutine(std::string_view name) {
    Routines::StopNamed(this, std::string(name));
}
void Component::StopAllRoutines() {
    Routines::StopAllOf(this);
}
bool Component::IsRunning(RoutineHandle handle) const {
    return Routines::IsRunning(handle);
}

}  // namespace engine
