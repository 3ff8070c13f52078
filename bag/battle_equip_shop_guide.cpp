// The tutorial's fixed refreshes of the battle's shop.
#include "bag/battle_equip_shop.h"
#include "bag/temp_bag.h"
#include "battle/battle_manager.h"
#include "core/ta_manager.h"
#include "core/tool_manager.h"
#include "engine/ui/widgets.h"
#include "menu/guide_manager.h"
#include "menu/npc_manager.h"

namespace game {

namespace {

bool AtGuide(int32_t step, int32_t small) {
    return GuideManager::Instance()->At(step, small);
}

// Null without a strip or with an empty one, in which case FingerTo shows no finger.
engine::GameObject* FirstGood() {
    TempBag* strip = TempBag::Existing();
    if (!strip || strip->gameObject()->children().empty()) return nullptr;
    return strip->gameObject()->children().front();
}

// The drag finger from the strip's first good to the target.
void FingerTo(engine::GameObject* target) {
    engine::GameObject* first = FirstGood();
    if (first && target)
        GuideManager::Instance()->ShowDragFinger(first->transform().position(),
                                                 target->transform().position());
}

void MergeAreaMask() {
    GuideManager* guide = GuideManager::Instance();
    guide->ShowMask(2, nullptr, nullptr, guide->GetFangTrans("合成区域"));
}

void StripCanvas() {
    if (TempBag* strip = TempBag::Existing())
        GuideManager::Instance()->AddCanvas(strip->gameObject(), 30);
}

}  // namespace

// Swaps the saved goods for the fixed ones only at position 3.1; elsewhere the list passes through
// untouched. Unlike GuideRefresh it reports no Guide event and puts the canvas on the first good.
void BattleEquipShop::GuideOffline(std::vector<std::string>& goods) {
    if (!AtGuide(3, 1)) return;
    goods = {"格子_2", "装备_1_1", "装备_6_1"};
    ToolManager::Instance()->DelayReal(0.2f, [] {
        NPCManager::Instance()->ShowChat("拼接背包", {0, 650, 0});
        MergeAreaMask();
        // The first good is looked up inside the callback, so the finger starts from the rebuilt
        // strip and not from goods being replaced.
        FingerTo(BattleManager::Instance()->bagTrans.get());
        GuideManager::Instance()->smallStep = 2;
        if (engine::GameObject* first = FirstGood()) GuideManager::Instance()->AddCanvas(first, 30);
    });
}

// Each branch moves smallStep on only in its callback, so the same position matches again if a
// refresh comes before that. When no position matches, it returns false and RefreshEquip goes on
// with its random goods.
bool BattleEquipShop::GuideRefresh() {
    TAManager* ta = TAManager::Instance();
    if (AtGuide(1, 1)) {
        // This list is laid out as written, because GuideOffline acts only at 3.1.
        RefreshEquipOffline({"装备_2_1", "装备_1_1", "装备_5_1"});
        ta->Guide(1);
        NPCManager* npc = NPCManager::Instance();
        npc->ShowChat("迎战", {0, 0, 0});
        ta->Guide(2);
        // May be null when the NPC manager has no skip button; the handler below tests it again
        // before hiding it.
        engine::GameObject* skip = npc->skipBtn ? npc->skipBtn->gameObject() : nullptr;
        if (skip) skip->SetActive(true);
        GuideManager::Instance()->ShowMask(
            0, skip,
            [skip] {
                NPCManager* chat = NPCManager::Instance();
                chat->HideChat();
                if (skip) skip->SetActive(false);
                chat->ShowChat("放置武器", {0, 650, 0});
                MergeAreaMask();
                FingerTo(BattleManager::Instance()->bagTrans.get());
                GuideManager::Instance()->smallStep = 2;
                StripCanvas();
                TAManager::Instance()->Guide(3);
            },
            nullptr);
        return true;
    }
    if (AtGuide(1, 3)) {
        RefreshEquipOffline({"装备_2_1", "装备_3_1", "装备_6_1"});
        ta->Guide(5);
        ToolManager::Instance()->DelayReal(0.2f, [] {
            NPCManager::Instance()->ShowChat("合成装备", {0, 650, 0});
            MergeAreaMask();
            GuideManager* guide = GuideManager::Instance();
            // Here the finger points at firstBishou instead of the bag, as this step teaches
            // merging; with that reference empty no finger appears.
            FingerTo(guide->firstBishou.get());
            guide->smallStep = 4;
            StripCanvas();
            TAManager::Instance()->Guide(6);
        });
        return true;
    }
    if (AtGuide(3, 1)) {
        // GuideOffline replaces this list with its own while the position is 3.1, so a change to
        // these goods has to be made there as well.
        RefreshEquipOffline({"格子_2", "装备_1_1", "装备_6_1"});
        ta->Guide(12);
        ToolManager::Instance()->DelayReal(0.2f, [] {
            NPCManager::Instance()->ShowChat("拼接背包", {0, 650, 0});
            MergeAreaMask();
            FingerTo(BattleManager::Instance()->bagTrans.get());
            GuideManager::Instance()->smallStep = 2;
            TAManager::Instance()->Guide(13);
        });
        return true;
    }
    return false;
}

}  // namespace game
