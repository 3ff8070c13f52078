// The tutorial's gates on equipment pieces: which presses it allows at each position,
// and what a put-down or a merge onto the bag leads to.
#include "bag/bag_cube.h"
#include "bag/equip.h"
#include "bag/temp_bag.h"
#include "battle/battle_manager.h"
#include "core/ta_manager.h"
#include "engine/ui/widgets.h"
#include "menu/guide_manager.h"
#include "menu/npc_manager.h"

namespace game {

namespace {

bool AtGuide(int32_t step, int32_t small) {
    return GuideManager::Instance()->At(step, small);
}

// A strip that does not exist counts as empty, so the guide can move on without one.
bool StripEmpty() {
    TempBag* strip = TempBag::Existing();
    return !strip || strip->gameObject()->children().empty();
}

void RemoveStripCanvas() {
    if (TempBag* strip = TempBag::Existing())
        GuideManager::Instance()->RemoveCanvas(strip->gameObject());
}

}  // namespace

// Returns false to refuse the press. At 1/2 a pressed piece with index 2 is remembered as
// firstBishou; at 1/4 only a different piece with index 2 gets through, and it becomes
// secondBishou.
bool Equip::GuidePointerDown() {
    GuideManager* guide = GuideManager::Instance();
    if (AtGuide(1, 2)) {
        if (equipIndex == 2) guide->firstBishou = gameObject();
        guide->HideFinger();
    }
    if (AtGuide(1, 4)) {
        if (equipIndex != 2 || guide->firstBishou.get() == gameObject()) return false;
        guide->secondBishou = gameObject();
        guide->HideFinger();
    }
    if (guide->inTryDoubleGuide) {
        RemoveStripCanvas();
        guide->HideFinger();
        guide->HideMask();
        NPCManager::Instance()->HideChat();
    }
    return true;
}

// The result tells the caller whether the guide has moved on to 2/1 with the mask on the battle
// button; on false nothing has changed.
bool Equip::GuideEmptyStripCheck() {
    if (!StripEmpty()) return false;
    RemoveStripCanvas();
    NPCManager::Instance()->ShowChat("准备好了", {0, -700, 0});
    GuideManager* guide = GuideManager::Instance();
    guide->guideStep = 2;
    guide->smallStep = 1;
    BattleManager* battle = BattleManager::Instance();
    battle->SaveBattleData();
    guide->ShowMask(
        2, battle->battleBtn2.get(), [] { NPCManager::Instance()->HideChat(); }, nullptr);
    TAManager::Instance()->Guide(8);
    return true;
}

// The 1/2 branch waits until the strip is empty, then sets smallStep to 3. The merge check at the
// end runs whichever branch was taken, but it has its own gate at 4/1.
void Equip::GuideAfterPutDown() {
    GuideManager* guide = GuideManager::Instance();
    if (AtGuide(1, 2) && StripEmpty()) {
        RemoveStripCanvas();
        NPCManager::Instance()->ShowChat("刷新商店", {0, -700, 0});
        guide->smallStep = 3;
        guide->ShowMask(
            2, BattleManager::Instance()->freeRollBtn2.get(), [] {}, nullptr);
        TAManager::Instance()->Guide(4);
    } else if (AtGuide(1, 5)) {
        if (equipIndex == 6) {
            NPCManager* npc = NPCManager::Instance();
            npc->ShowChat("钱袋介绍", {0, 650, 0});
            engine::GameObject* skip = npc->skipBtn ? npc->skipBtn->gameObject() : nullptr;
            if (skip) skip->SetActive(true);
            // The callback may run after the piece is gone, so it holds a Ref and tests it before
            // use.
            engine::Ref<Equip> self(this);
            BagCube* first = FirstBagCube();
            guide->ShowMask(
                2, skip,
                [self, skip] {
                    NPCManager::Instance()->HideChat();
                    if (skip) skip->SetActive(false);
                    // The strip is checked when the mask is answered: if it is empty the guide
                    // goes to step 2, otherwise a new mask points at the merge area.
                    if (self && self->GuideEmptyStripCheck()) return;
                    GuideManager* g = GuideManager::Instance();
                    g->ShowMask(2, nullptr, nullptr, g->GetFangTrans("合成区域"));
                },
                first ? first->gameObject() : nullptr);
            TAManager::Instance()->Guide(7);
        } else {
            GuideEmptyStripCheck();
        }
    }
    GuideAfterBagMerge();
}

void Equip::GuideAfterBagMerge() {
    if (!AtGuide(4, 1) || !StripEmpty()) return;
    RemoveStripCanvas();
    GuideManager::Instance()->SilverRefreshGuide();
}

}  // namespace game
