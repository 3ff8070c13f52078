/*
 * Both functions answer a blocked battle entry with a brief tip; LoadoutReady tests the loadout
 * itself, whereas NoStamina tests nothing and relies on its caller having found the shortage.
 */
#include "economy/mode_entry.h"

#include "core/tip_pop.h"
#include "economy/tili_manager.h"
#include "menu/setting_manager.h"
#include "progression/equip_manager.h"

namespace game::modeentry {

namespace {
constexpr float kTipSeconds = 0.5f;
}

bool LoadoutReady() {
    if (EquipManager::Instance()->CheckInUseEquipIsFull() ||
        !SettingManager::Instance()->equipLimit)
        return true;
    TipPop::Instance()->GenerateTip("携带装备数量不足", kTipSeconds);
    return false;
}

void NoStamina() {
    TipPop::Instance()->GenerateTip("体力不足", kTipSeconds);
    TiliManager::Instance()->OpenTiliPop();
}

}  // namespace game::modeentry
