// The tutorial's steps that run outside the battle pieces' own hooks: the silver
// refresh of step 4.1 and the first upgrade in the main menu, steps 6.1 to 7.3.
#include "bag/battle_equip_shop.h"
#include "battle/battle_manager.h"
#include "core/ta_manager.h"
#include "core/tool_manager.h"
#include "menu/center_manager.h"
#include "menu/guide_manager.h"
#include "menu/npc_manager.h"
#include "online/invite_manager.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

void Guide(int32_t n) {
    TAManager::Instance()->Guide(n);
}

void HideChat() {
    NPCManager::Instance()->HideChat();
}

engine::GameObject* Under(engine::GameObject* root, const char* path) {
    return root ? root->Find(path) : nullptr;
}

// Empty entries are skipped and null comes back when no card is left; Under accepts that null, so
// the result can be passed straight on.
engine::GameObject* FirstEquipCard() {
    for (const auto& card : EquipManager::Instance()->equipCardCellList)
        if (card) return card.get();
    return nullptr;
}

}  // namespace

void GuideManager::SilverRefreshGuide() {
    BattleEquipShop* shop = BattleEquipShop::Instance();
    float price = shop->GetRollPrice();
    // Only the shortfall is requested: at a price of 10 with 4 held, that is 6. This comes before
    // UpdateRollBtn, so the button is refreshed after the top-up.
    if (shop->goldCount < price) shop->GetGold(price - shop->goldCount);
    BattleManager* battle = BattleManager::Instance();
    battle->UpdateRollBtn();
    guide::Chat("银币刷新商店", -700);
    Guide(14);
    guide::MaskOn(battle->rollBtn2.get(), [] {
        // The step moves to 5.1 here, but the battle is saved only once the callback given to Skip
        // runs.
        GuideManager* g = GuideManager::Instance();
        g->guideStep = 5;
        g->smallStep = 1;
        BattleManager* b = BattleManager::Instance();
        g->RemoveCanvas(Under(b->curBattleTrans.get(), "ReadyGo/tempMove"));
        guide::Chat("整理大师", 0);
        Guide(15);
        guide::Skip([] { BattleManager::Instance()->SaveBattleData(); });
    });
}

// Nested callbacks lead from one target to the next: equipment tab, first card, its info button,
// upgrade button. The step stays at 6.1 until the last one runs, so a chain broken off earlier
// still passes the check and can start again.
void GuideManager::UpgradeEquipGuide() {
    if (!At(6, 1)) return;
    Guide(17);
    guide::Chat("前往装备", -850);
    guide::MaskOn(
        guide::Target("Down/grid/equip/btn"),
        [] {
            HideChat();
            // The card travels in a Ref because the inner callback looks up its info button after
            // this function has returned.
            engine::Ref<engine::GameObject> card(FirstEquipCard());
            // When MaskOn returns false the callback ends here, so Guide(18) is sent only if the
            // card got its mask.
            if (!guide::MaskOn(Under(card.get(), "btn"), [card] {
                    guide::MaskOn(Under(card.get(), "btnGrid/infoBtn"), [] {
                        Guide(19);
                        ToolManager::Instance()->Delay(0.5f, [] {
                            Guide(20);
                            guide::Chat("装备升级介绍", -300);
                            guide::MaskOn(Under(EquipManager::Instance()->equipInfoPop.get(),
                                                "content/upgradeBtn"),
                                          [] {
                                              // EquipInfoPopClosed acts only at 7.2, so without
                                              // this jump closing the pop-up would not continue
                                              // the tutorial.
                                              GuideManager* g = GuideManager::Instance();
                                              g->guideStep = 7;
                                              g->smallStep = 2;
                                              HideChat();
                                              Guide(21);
                                              InviteManager::Instance()->PostRelation();
                                          });
                        });
                    });
                }))
                return;
            Guide(18);
        },
        guide::Target("Down/grid/equip/fangTrans"));
}

void GuideManager::EquipInfoPopClosed() {
    if (!At(7, 2)) return;
    // Moving on to 7.3 first makes the check above fail next time, so another close does not
    // replay the hints.
    smallStep = 3;
    guide::Chat("解锁提示", 300);
    Guide(22);
    guide::SkipOver(EquipManager::Instance()->equipUnlockGrid.get(), [] {
        Guide(23);
        guide::MaskOn(guide::Target("Down/grid/zhangjie/btn"), [] {
            Guide(24);
            guide::Chat("再次战斗", 0);
            engine::GameObject* tab = CenterManager::Instance()->zhangjieTab.get();
            guide::MaskOn(Under(tab, "btnGrid/btn"), [] { HideChat(); });
        });
    });
}

}  // namespace game
