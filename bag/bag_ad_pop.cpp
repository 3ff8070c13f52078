/*
 * Opens the ad offer for a locked piece and removes BagMove from the copy at once, so that the
 * copy cannot be dragged like the piece.
 */
#include "bag/bag_move.h"
#include "bag/piece_ad_pop.h"
#include "engine/scene/game_object.h"

namespace game {

void BagMove::OpenAdPop(Action successAction, Action failAction) {
    OpenPieceAdPop(
        {"BattleUI/Pop/adBagPop", "content/bag", ad_placement::kGet3CellBag}, gameObject(),
        [](engine::GameObject* copy) {
            if (auto* move = copy->GetComponent<BagMove>()) engine::DestroyImmediate(move);
        },
        std::move(successAction), std::move(failAction));
}

}  // namespace game
