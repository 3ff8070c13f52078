// The role's lucky start: the common trait "幸运" at rate 2, shown as a trait card that
// sparkles and flies up to the pause button.
#include "bag/battle_exp_manager.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "battle/battle_pause_manager.h"
#include "core/table_access.h"
#include "economy/money_manager.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "progression/role_manager.h"

namespace game {

// The trait is granted before any node is checked, so a missing card template or BattleUI costs
// only the animation, not the trait.
void BattleManager::LuckyCommonSp() {
    if (BattleExpManager* traits = BattleExpManager::Existing()) traits->GetCommonSp("幸运", 2);
    engine::GameObject* cell = BattlePauseManager::Instance()->spCell.get();
    if (!cell || !battleUI) return;
    engine::GameObject* card = engine::Instantiate(cell, battleUI.get());
    card->SetActive(true);
    if (engine::GameObject* bg = card->Find("bg"))
        if (auto* image = bg->GetComponent<engine::Image>())
            image->sprite =
                TableAt(MoneyManager::Instance()->rewardBgSpriteArr, 1, "rewardBgSpriteArr");
    if (engine::GameObject* target = card->Find("target"))
        if (auto* image = target->GetComponent<engine::Image>())
            image->sprite = SpecificManager::Instance()->GetSpecificSprite_common("幸运");
    if (engine::GameObject* btn = card->Find("btn")) btn->SetActive(false);
    card->transform().SetLocalPosition({0, 700, 0});
    RoleManager::Instance()->GenerateLuckyPs(card, 0.3f, 1);
    // Without the top bar's button the card's own position is the target: it stays in place for
    // the second, and the same callback still removes it.
    engine::Vec3 to =
        top_return ? top_return->transform().position() : card->transform().position();
    // Held as a reference because the card can be destroyed with its parent before the flight
    // ends.
    engine::Ref<engine::GameObject> flying(card);
    engine::Tween::Move(card, to, 1).SetEase(engine::Ease::InBack).OnComplete([flying] {
        if (flying) engine::Destroy(flying.get());
    });
}

}  // namespace game
