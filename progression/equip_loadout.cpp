// Editing the loadout from the equipment tab (add, remove, swap a piece into a slot)
// and the loadout rule every battle entry applies.
#include <algorithm>

#include "core/audio_manager.h"
#include "core/table_access.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "menu/guide_manager.h"
#include "menu/setting_manager.h"
#include "progression/equip_manager.h"
#include "progression/ui_paths.h"

namespace game {

// Returns true when the loadout was full and the screen switched to choosing a slot to replace,
// false when the name was appended. Fullness is tested first, so an append cannot take the list
// past the opened slot count.
bool EquipManager::AddSpaceEquip(const std::string& equipName, engine::GameObject* cell) {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    if (CheckInUseEquipIsFull()) {
        CollapseCard(cell, false);
        EnterChangeEquip(cell, equipName);
        return true;
    }
    // An unset loadout must become an empty list before a name can be appended.
    if (inSpaceEquipList.isNone()) inSpaceEquipList.Reset({});
    inSpaceEquipList->push_back(equipName);
    UpdateEquipTab();
    UpdateTip();
    return false;
}

void EquipManager::RemoveSpaceEquip(const std::string& equipName) {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    if (!inSpaceEquipList) return;
    auto it = std::find(inSpaceEquipList->begin(), inSpaceEquipList->end(), equipName);
    if (it == inSpaceEquipList->end()) return;
    inSpaceEquipList->erase(it);
    UpdateEquipTab();
    UpdateTip();
}

void EquipManager::EnterChangeEquip(engine::GameObject* cell, const std::string& equipName) {
    // The name is kept here until a slot button calls ChangeSpaceEquip; ExitChangeEquip clears it.
    changeEquipName = equipName;
    uipath::Show(equipTab.get(), "scroll", false);
    if (changeGrid) changeGrid->SetActive(true);
    engine::GameObject* grid = uipath::At(changeGrid.get(), "grid");
    ToolManager::ClearChild(grid);
    if (grid && cell) {
        engine::GameObject* copy = engine::Instantiate(cell, grid);
        copy->SetActive(true);
        copy->transform().SetLocalPosition({0, 0, 0});
        copy->transform().SetLocalScale({1, 1, 1});
        GuideManager::Instance()->RemoveCanvas(copy);
        uipath::Show(copy, "changeBtn", true);
        uipath::Bind(copy, "changeBtn", [this] { ExitChangeEquip(); });
    }
    if (maskBtn) maskBtn->SetActive(true);
    uipath::Bind(maskBtn.get(), "", [this] { ExitChangeEquip(); });
    const NameList loadout = inSpaceEquipList ? *inSpaceEquipList : NameList{};
    // The position k in the loadout is the slot number bound to the button, so a name without a
    // card is skipped without renumbering the others.
    for (size_t k = 0; k < loadout.size(); ++k) {
        engine::GameObject* card = CardOf(loadout[k]);
        if (!card) continue;
        uipath::Show(card, "changeBtn", true);
        const auto slot = static_cast<int32_t>(k);
        uipath::Bind(card, "changeBtn", [this, slot] { ChangeSpaceEquip(slot); });
        // The old tween is stopped and the scale put back to 1 so the pulse to 1.09 starts from
        // normal size. It repeats until ExitChangeEquip kills it.
        engine::Tween::Kill(card);
        card->transform().SetLocalScale({1, 1, 1});
        engine::Tween::Scale(card, 1.09f, 0.5f)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void EquipManager::ChangeSpaceEquip(int32_t slot) {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    // The slot was captured when the buttons were bound, so the pending name, the list and the
    // range are tested again before writing.
    if (!changeEquipName || !inSpaceEquipList || !InTable(inSpaceEquipList->size(), slot)) {
        engine::Log::Warning("EquipManager.ChangeSpaceEquip: 没有可替换的位置 " +
                             std::to_string(slot));
        return;
    }
    (*inSpaceEquipList)[static_cast<size_t>(slot)] = *changeEquipName;
    // Must follow the assignment above, because it resets changeEquipName.
    ExitChangeEquip();
    UpdateEquipTab();
}

// Both the cancel buttons and a finished swap end here. The loadout itself is untouched, so
// leaving without a choice changes nothing.
void EquipManager::ExitChangeEquip() {
    changeEquipName.reset();
    uipath::Show(equipTab.get(), "scroll", true);
    if (changeGrid) changeGrid->SetActive(false);
    if (engine::GameObject* strip = spaceEquipGrid.get())
        for (engine::GameObject* card : strip->children()) {
            uipath::Show(card, "changeBtn", false);
            engine::Tween::Kill(card);
            card->transform().SetLocalScale({1, 1, 1});
        }
    if (maskBtn) maskBtn->SetActive(false);
}

bool EquipManager::CheckCanEnterBattle() const {
    // A loadout short of the opened slots still passes when equipLimit is off; the tip appears on
    // refusal.
    if (CheckInUseEquipIsFull() || !SettingManager::Instance()->equipLimit) return true;
    TipPop::Instance()->GenerateTip("携带装备数量不足", 0.5f);
    return false;
}

}  // namespace game
