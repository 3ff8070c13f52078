// What the battle driver does with the equipment pieces around the bag: the lock of
// bag edit, the information pop-up and the second-form choice.
#include "bag/equip.h"
#include "bag/temp_bag.h"
#include "battle/battle_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"

namespace game {

void BattleManager::LockPieces(bool locked) {
    auto each = [locked](engine::GameObject* holder) {
        if (!holder) return;
        for (engine::GameObject* child : holder->children()) {
            auto* piece = child->GetComponent<Equip>();
            if (!piece) continue;
            if (engine::GameObject* image = child->Find("image"))
                if (auto* picture = image->GetComponent<engine::Image>())
                    engine::Tween::Fade(picture, locked ? 0.5f : 1.f, 0.2f);
            piece->SetEnabled(!locked);
        }
    };
    each(equipBag.get());
    if (TempBag* strip = TempBag::Existing()) each(strip->gameObject());
}

void BattleManager::ShowEquipInfo(int32_t equipIndex, int32_t equipLevel) {
    engine::Log::Warning("BattleManager.ShowEquipInfo(" + std::to_string(equipIndex) + ", " +
                         std::to_string(equipLevel) + "): the information pop-up is not built yet");
}

void BattleManager::OpenDoubleEquipSelectPop(int32_t equipIndex, engine::GameObject* piece,
                                             std::function<void()> /*action*/) {
    // Until the choice exists the piece goes back to the strip unmerged and may be
    // picked up again.
    engine::Log::Warning("BattleManager.OpenDoubleEquipSelectPop(" + std::to_string(equipIndex) +
                         "): the second-form choice is not built yet");
    if (!piece) return;
    if (auto* equip = piece->GetComponent<Equip>()) {
        equip->SetEnabled(true);
        equip->ResetToBag();
    }
}

}  // namespace game
