// The one-off guides after the tutorial: the loadout guide, the national-match guide
// and the trial of a high-level piece in the first chapter.
#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "bag/temp_bag.h"
#include "battle/battle_manager.h"
#include "core/ta_manager.h"
#include "core/tool_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "menu/center_manager.h"
#include "menu/guide_manager.h"
#include "menu/main_manager.h"
#include "menu/npc_manager.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

void Guide(int32_t n) {
    TAManager::Instance()->Guide(n);
}

engine::GameObject* Under(engine::GameObject* root, const char* path) {
    return root ? root->Find(path) : nullptr;
}

// An empty grid gives null instead of an index out of range, and MaskOn then ends the guide.
engine::GameObject* FirstChild(engine::GameObject* parent) {
    return parent && parent->childCount() > 0 ? parent->child(0) : nullptr;
}

}  // namespace

// Both conditions are tested inside the delayed call, so what counts is the state 0.3 s later.
// Each click action opens the next highlight: the equipment tab, then the first card, then its
// upBtn.
void GuideManager::UseEquipGuide() {
    ToolManager::Instance()->Delay(0.3f, [] {
        GuideManager* g = GuideManager::Instance();
        if (g->useEquipGuideFinish || EquipManager::Instance()->CheckInUseEquipIsFull()) return;
        // Set before anything shows, so a guide left half-way does not come back.
        g->useEquipGuideFinish = true;
        Guide(25);
        guide::Chat("上阵装备", -850);
        // The button that is lifted and clicked differs from the node that shapes the hole:
        // fangTrans only supplies the opening.
        guide::MaskOn(
            guide::Target("Down/grid/equip/btn"),
            [] {
                NPCManager::Instance()->HideChat();
                Guide(26);
                // The card is looked up after the tab press, not when the guide starts, so it is
                // whatever piece stands first in the grid at that moment. The reference is kept
                // across the later clicks, and a lost card ends the chain through MaskOn.
                engine::Ref<engine::GameObject> card(
                    FirstChild(EquipManager::Instance()->equipGrid.get()));
                guide::MaskOn(Under(card.get(), "btn"), [card] {
                    Guide(27);
                    guide::MaskOn(Under(card.get(), "btnGrid/upBtn"), [] { Guide(28); });
                });
            },
            guide::Target("Down/grid/equip/fangTrans"));
    });
}

// A chain of nested steps: the tab button, a skip, the head button, the formation button, then two
// more skips. Each step starts only from the click of the one before, so a missing target stops
// the guide there with its chat hidden.
void GuideManager::NationMatchGuide() {
    if (NationMatchManager::Instance()->isShowNationMatchGuide) return;
    ToolManager::Instance()->Delay(0.3f, [] {
        NationMatchManager::Instance()->isShowNationMatchGuide = true;
        guide::Chat("解锁全国大赛", -850);
        guide::MaskOn(guide::Target("Down/grid/nation/btn"), [] {
            guide::Chat("进入全国大赛", 0);
            guide::Skip([] {
                guide::Chat("全国大赛头像", 450);
                engine::GameObject* head = guide::Target("Top/head/guideBtn");
                // guideBtn is switched on just for this step and off again in its click action. If
                // it is missing, MaskOn gets null and ends the guide.
                if (head) head->SetActive(true);
                engine::Ref<engine::GameObject> headRef(head);
                guide::MaskOn(head, [headRef] {
                    if (headRef) headRef->SetActive(false);
                    guide::Chat("全国大赛阵容", -650);
                    engine::GameObject* tab = CenterManager::Instance()->nationMatchTab.get();
                    guide::MaskOn(Under(tab, "formatBtn"), [] {
                        guide::Chat("全国大赛玩法", -950);
                        guide::Skip([] {
                            ToolManager::Instance()->Delay(0.1f, [] {
                                guide::Chat("全国大赛通关", -950);
                                // With no next action the last press just hides the chat and the
                                // skip button.
                                guide::Skip(nullptr);
                            });
                        });
                    });
                });
            });
        });
    });
}

// All three conditions must hold: step 5 at chapter progress 1 qualifies, while step 6 or progress
// 2 does not.
bool GuideManager::CheckCouldDoubleGuide() const {
    return guideStep <= 5 && !tryDoulbeGuideFinish &&
           ZhangjieManager::Instance()->curZhangjieLevel < 2;
}

// Returns true once the trial has been started, not when it ends. The finish flag is set before
// the first chat, so a second call returns false even while the trial is still on screen.
bool GuideManager::TryDoubleGuide() {
    if (!CheckCouldDoubleGuide()) return false;
    tryDoulbeGuideFinish = true;
    inTryDoubleGuide = true;
    guide::Chat("神器试用1", -200);
    guide::Skip([] {
        // Real time here, and in OpenPop's last argument, lets the pop-up appear even while game
        // time stands still.
        ToolManager::Instance()->DelayReal(0.05f, [] {
            guide::Chat("神器试用2", -800);
            guide::Skip(nullptr);
            engine::GameObject* pop = guide::Target("BattleUI/Pop/tryDoublePop");
            CenterManager::Instance()->OpenPop(
                pop,
                [] {
                    guide::Chat("神器试用3", 650);
                    engine::Ref<engine::GameObject> good(
                        BattleEquipShop::Instance()->AddExtraGoods("装备", "0_5"));
                    BattleExpManager* exp = BattleExpManager::Instance();
                    const auto& lists = EquipManager::Instance()->specificList;
                    // Takes at most the first four pieces of the first list: a list of three gives
                    // three, and an empty outer list is never indexed.
                    if (!lists.empty())
                        for (size_t i = 0; i < lists[0].size() && i < 4; ++i)
                            exp->GetEquipSpByName(lists[0][i]);
                    for (const char* name : {"风之刃穿透强化", "风之刃边界反弹", "风之刃"})
                        exp->GetEquipSpByName(name);
                    GuideManager* g = GuideManager::Instance();
                    // With no button there is no click to remove this mask; it stays until other
                    // code hides it.
                    g->ShowMask(2, nullptr, nullptr, g->GetFangTrans("合成区域"));
                    // Both positions are read once, after the 0.35 s, and the finger loops between
                    // those fixed points. The goods may be gone by then, hence the check on the
                    // reference.
                    ToolManager::Instance()->Delay(0.35f, [good] {
                        engine::GameObject* bag = BattleManager::Instance()->bagTrans.get();
                        if (good && bag)
                            GuideManager::Instance()->ShowDragFinger(good->transform().position(),
                                                                     bag->transform().position());
                    });
                    // Order 30 equals the lift order ShowMask uses for buttons. Existing can
                    // return null, in which case nothing is lifted.
                    if (TempBag* strip = TempBag::Existing()) g->AddCanvas(strip->gameObject(), 30);
                },
                true);
        });
    });
    return true;
}

}  // namespace game
