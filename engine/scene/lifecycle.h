#pragma once
// Engine internals: when component hooks run, the update list, and destruction.
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine::detail {

// The component's object is now active in the hierarchy (or it was just added to one).
void ComponentGoesLive(Component* c);
// The component's object left the hierarchy's active part.
void ComponentGoesDark(Component* c, bool objectDeactivated);

void RunStarts();
void RunUpdates();
void RunLateUpdates();
void CompactUpdateList();

void QueueDestroy(GameObject* obj);
void QueueDestroy(Component* c);
void QueueTimedDestroy(GameObject* obj, double atGameTime);
void RunTimedDestroys();
void ProcessDestroys();
// Hooks, detach and free, right now.
void DestroyNow(GameObject* obj);
void DestroyNow(Component* c);
void ClearLifecycle();
// Takes a component off the update list (its destructor calls this).
void ForgetComponent(Component* c);

}  // namespace engine::detail
