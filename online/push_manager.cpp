#include "online/push_manager.h"

#include "core/startup_trace.h"

namespace game {

// Both are empty by design: nothing in the game sends a subscription message.

void PushManager::Init() {
    StartupTrace::Note(this, __func__);
}

void PushManager::ApplyPermission(const std::string& /*type*/) {}

}  // namespace game
