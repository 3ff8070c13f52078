#include "online/invite_manager.h"

namespace game {

void InviteManager::Init() {
    // The alternate-package parameters close sharing for every app id, and with it the
    // invite pop-up, so there is nothing to set up.
}

}  // namespace game
