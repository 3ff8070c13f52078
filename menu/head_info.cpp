/*
 * Derives an avatar's picture, background and unlock text on demand from the record's own fields
 * and the managers' lookups, storing nothing back.
 */
#include "menu/head_info.h"

#include <algorithm>

#include "economy/money_manager.h"
#include "progression/equip_manager.h"

namespace game {

std::string HeadInfo::GetSprite() const {
    return EquipManager::Instance()->GetHeadUISprite(id, level);
}

std::string HeadInfo::GetBg() const {
    const auto& backgrounds = MoneyManager::Instance()->rewardBgSpriteArr;
    size_t rate = static_cast<size_t>(EquipManager::Instance()->GetEquipRate(id));
    // Rates count from 1 and the array from 0, so rate 3 reads element 2; rate 0 or one past the
    // end gives an empty name.
    return rate >= 1 && rate <= backgrounds.size() ? backgrounds[rate - 1] : std::string();
}

std::string HeadInfo::GetInfo(int32_t curCount) const {
    // Merges keep counting after the unlock, so 7 of 5 reads 5/5.
    curCount = std::min(curCount, tarCount);
    if (lockType == 1)
        return "累计战斗中合成4级" + id + "<color=green>" + std::to_string(curCount) + "/" +
               std::to_string(tarCount) + "</color>次后解锁";
    if (lockType == 2) {
        EquipManager* equip = EquipManager::Instance();
        return "在全国大赛中使用<color=green>" +
               equip->GetDoubleSpName(equip->GetEquipIndex(id), level) + "</color>通关后概率掉落";
    }
    return {};
}

}  // namespace game
