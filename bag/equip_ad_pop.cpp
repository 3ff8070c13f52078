/*
 * Opens the advert popup for this piece through the shared piece popup, removing the Equip from
 * the copy at once so it carries no piece logic.
 */
#include "bag/equip.h"
#include "bag/piece_ad_pop.h"
#include "engine/scene/game_object.h"

namespace game {

void Equip::OpenAdPop(Action successAction, Action failAction) {
    OpenPieceAdPop(
        {"BattleUI/Pop/adEquipPop", "content/equip", ad_placement::kGetLevel3Equip}, gameObject(),
        [](engine::GameObject* copy) {
            if (auto* equip = copy->GetComponent<Equip>()) engine::DestroyImmediate(equip);
        },
        std::move(successAction), std::move(failAction));
}

}  // namespace game
