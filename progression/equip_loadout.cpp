// Editing the loadout from the equipment tab (add, remove, swap a piece into a slot)
// and the loadout rule every battle entry applies.
#include <algorithm>

#include "core/audio_manager.h"
#include "core/table_access.h"
#include "core/tip_pop.h"
#include "engine/base/log.h"
#include "menu/setting_manager.h"
#include "progression/equip_manager.h"

namespace game {

bool EquipManager::AddSpaceEquip(const std::string& equipName, engine::GameObject* cell) {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    if (CheckInUseEquipIsFull()) {
        EnterChangeEquip(cell, equipName);
        return true;
    }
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

void EquipManager::EnterChangeEquip(engine::GameObject* /*cell*/, const std::string& equipName) {
    // The swap area, the card copy and the pulsing loadout cards come with the tab's
    // widgets; the choice waiting for a slot is kept here.
    changeEquipName = equipName;
}

void EquipManager::ChangeSpaceEquip(int32_t slot) {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    if (!changeEquipName || !inSpaceEquipList || !InTable(inSpaceEquipList->size(), slot)) {
        engine::Log::Warning("EquipManager.ChangeSpaceEquip: 没有可替换的位置 " +
                             std::to_string(slot));
        return;
    }
    (*inSpaceEquipList)[static_cast<size_t>(slot)] = *changeEquipName;
    ExitChangeEquip();
    UpdateEquipTab();
}

void EquipManager::ExitChangeEquip() {
    changeEquipName.reset();
}

bool EquipManager::CheckCanEnterBattle() const {
    if (CheckInUseEquipIsFull() || !SettingManager::Instance()->equipLimit) return true;
    TipPop::Instance()->GenerateTip("携带装备数量不足", 0.5f);
    return false;
}

}  // namespace game
