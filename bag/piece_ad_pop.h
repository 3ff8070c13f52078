#pragma once
// The ad offer that unlocks an ad-locked piece of the strip: the pop-up shows a copy
// of the piece (its ad mark hidden, its press handler removed) and a button that runs
// the ad. Closing the pop-up is the failure.
#include <functional>
#include <string_view>

#include "core/ad_manager.h"

namespace engine {
class GameObject;
}

namespace game {

struct PieceAdPop {
    std::string_view popPath;  // under the canvas
    std::string_view holder;   // under the pop-up: where the copy goes
    const AdPlacement& placement;
};

// stripCopy removes the copy's press handler.
void OpenPieceAdPop(const PieceAdPop& pop, engine::GameObject* piece,
                    const std::function<void(engine::GameObject* copy)>& stripCopy,
                    std::function<void()> successAction, std::function<void()> failAction);

}  // namespace game
