// The offer that unlocks an ad-locked bag piece: a picture of the piece and the ad
// (or an ad ticket) that removes the lock.
#include "bag/bag_move.h"
#include "core/ad_manager.h"
#include "core/tool_manager.h"
#include "economy/money_manager.h"
#include "engine/base/log.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"

namespace game {

void BagMove::OpenAdPop(Action successAction, Action failAction) {
    engine::GameObject* pop = MainManager::Instance()->FindOnCanvas("BattleUI/Pop/adBagPop");
    if (!pop) {
        engine::Log::Error("BagMove: 场景缺少 BattleUI/Pop/adBagPop");
        if (failAction) failAction();
        return;
    }
    CenterManager::Instance()->OpenPop(pop, failAction, true);

    if (engine::GameObject* holder = pop->Find("content/bag")) {
        ToolManager::ClearChild(holder);
        engine::GameObject* copy = engine::Instantiate(gameObject(), holder);
        engine::GameObject* cube = copy->Find("cube");
        copy->transform().SetLocalPosition(
            engine::Vec3{} - (cube ? cube->transform().localPosition() : engine::Vec3{}));
        if (engine::GameObject* mark = copy->Find("adGo/ad")) mark->SetActive(false);
        // A picture only: the copy takes no presses.
        if (auto* move = copy->GetComponent<BagMove>()) engine::DestroyImmediate(move);
    }

    engine::GameObject* btn = pop->Find("content/btn");
    auto* button = btn ? btn->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    MoneyManager::Instance()->RefreshAdIcon(btn, true);
    engine::Ref<engine::GameObject> shown(pop);
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([shown, successAction] {
        AdManager::Instance()->ShowAd(
            [shown, successAction] {
                if (shown) shown->SetActive(false);
                if (successAction) successAction();
            },
            ad_placement::kGet3CellBag);
    });
}

}  // namespace game
