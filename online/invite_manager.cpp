#include "online/invite_manager.h"

#include "core/startup_trace.h"

namespace game {

void InviteManager::Init() {
    StartupTrace::Note(this, __func__);
    // The alternate-package parameters close sharing for every app id, and with it the
    // invite pop-up, so there is nothing to set up.
}

}  // namespace game
