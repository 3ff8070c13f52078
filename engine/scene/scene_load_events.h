#pragma once
// What to do once an asynchronous scene load has put its scene in place. The caller's
// own objects may be gone by then: a single load replaces the scene they lived in.
#include <functional>
#include <memory>

#include "engine/scene/scene.h"

namespace engine {

// Called once, right after the scene is installed; never for a failed load. A load
// already in place calls it at once.
void WhenSceneLoaded(const std::shared_ptr<AsyncLoad>& load,
                     std::function<void(const AsyncLoad&)> done);

}  // namespace engine
