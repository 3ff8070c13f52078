#include "online/share_manager.h"

namespace game {

void ShareManager::Start() {
    // Cleared on the first frame; the developer panel and the limited mode set it.
    noShare = false;
}

void ShareManager::SucceedIfWaived(const std::function<void()>& successAction) const {
    if (noShare && successAction) successAction();
}

void ShareManager::ShareImage(std::function<void()> successAction,
                              std::function<void()> /*failAction*/,
                              std::function<void()> /*finishAction*/, const std::string& /*pos*/) {
    // The failure and finish actions never run: there is no channel to report them.
    SucceedIfWaived(successAction);
}

void ShareManager::ShareNormal(std::function<void()> successAction, const std::string& /*pos*/) {
    SucceedIfWaived(successAction);
}

void ShareManager::ShareInvite(std::function<void()> successAction) {
    SucceedIfWaived(successAction);
}

}  // namespace game
