#include "online/push_manager.h"

namespace game {

// Both are empty by design: nothing in the game sends a subscription message.

void PushManager::Init() {}

void PushManager::ApplyPermission(const std::string& /*type*/) {}

}  // namespace game
