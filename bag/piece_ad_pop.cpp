/*
 * Opens the ad offer for one piece and wires its button to the ad. The failure action goes to the
 * pop-up manager when the pop-up opens, while the success action is held by the button's listener
 * until the ad reports success.
 */
#include "bag/piece_ad_pop.h"

#include <string>

#include "core/tool_manager.h"
#include "economy/money_manager.h"
#include "engine/base/log.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"

namespace game {

void OpenPieceAdPop(const PieceAdPop& spec, engine::GameObject* piece,
                    const std::function<void(engine::GameObject* copy)>& stripCopy,
                    std::function<void()> successAction, std::function<void()> failAction) {
    engine::GameObject* pop = MainManager::Instance()->FindOnCanvas(spec.popPath);
    if (!pop) {
        engine::Log::Error("场景缺少 " + std::string(spec.popPath));
        if (failAction) failAction();
        return;
    }
    CenterManager::Instance()->OpenPop(pop, failAction, true);

    if (engine::GameObject* holder = pop->Find(spec.holder)) {
        ToolManager::ClearChild(holder);
        engine::GameObject* copy = engine::Instantiate(piece, holder);
        engine::GameObject* cube = copy->Find("cube");
        // Offsets the copy so that its cube lands on the holder's origin: a cube at (30, -20) puts
        // the copy at (-30, 20).
        copy->transform().SetLocalPosition(
            engine::Vec3{} - (cube ? cube->transform().localPosition() : engine::Vec3{}));
        if (engine::GameObject* mark = copy->Find("adGo/ad")) mark->SetActive(false);
        // A picture only: the copy takes no presses.
        if (stripCopy) stripCopy(copy);
    }

    engine::GameObject* btn = pop->Find("content/btn");
    auto* button = btn ? btn->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    MoneyManager::Instance()->RefreshAdIcon(btn, true);
    // The listener outlives this call, so it holds a checked reference to the pop-up and its own
    // copy of the placement.
    engine::Ref<engine::GameObject> shown(pop);
    const AdPlacement placement = spec.placement;
    // The pop-up is reused, and a listener left from an earlier piece would run that piece's
    // success action too.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([shown, successAction, placement] {
        AdManager::Instance()->ShowAd(
            [shown, successAction] {
                if (shown) shown->SetActive(false);
                if (successAction) successAction();
            },
            placement);
    });
}

}  // namespace game
