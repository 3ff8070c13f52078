// The silver refill of the preparation phase: a paid shop refresh the silver does
// not cover offers 30 silver for a rewarded ad, a few times a battle.
#include <string>

#include "bag/battle_equip_shop.h"
#include "battle/battle_manager.h"
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/save_local_manager.h"
#include "core/ui_nodes.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"

namespace game {

namespace {

// The grant and the number shown beside the silver text both use this value, so the two cannot
// drift apart.
constexpr float kRefillSilver = 30;

}  // namespace

// Turns the refills left into what the button shows. The limited mode skips the count and stays
// clickable. Otherwise a count below zero is raised to 0, and the number is shown only up to 10:
// 11 left gives plain "免费", 10 gives "免费 ( 10 )", and -2 gives "免费 ( 0 )" with the button
// disabled.
SilverRefill BattleManager::SilverRefillOf(int64_t left, bool limited) {
    if (limited) return {.left = 1000, .price = "免费", .interactable = true};
    if (left < 0) left = 0;
    const std::string price = left > 10 ? "免费" : "免费 ( " + std::to_string(left) + " )";
    return {.left = left, .price = price, .interactable = left > 0};
}

void BattleManager::OpenExtraSilverPop() {
    engine::GameObject* pop = extraSilverPop.get();
    if (!pop) return;
    CenterManager::Instance()->OpenPop(pop, nullptr, false);
    // The gold challenge has its own cap, but both caps are measured against the same per-battle
    // counter. The subtraction is done in 64 bits, so a negative result reaches SilverRefillOf
    // intact and is clamped there.
    const int64_t limit =
        inGoldBattle ? DungeonManager::Instance()->goldClgMaxSilverAdCount : silverAdCountParam;
    const SilverRefill refill =
        SilverRefillOf(limit - curBattleSilverAdCount, SaveLocalManager::Instance()->isDaren);
    engine::GameObject* btnNode = pop->Find("content/btn");
    if (engine::GameObject* price = btnNode ? btnNode->Find("price") : nullptr)
        if (auto* label = price->GetComponent<engine::Text>()) label->SetText(refill.price);
    auto* btn = btnNode ? btnNode->GetComponent<engine::Button>() : nullptr;
    if (!btn) return;
    btn->interactable = refill.interactable;
    MoneyManager::Instance()->RefreshAdIcon(btnNode, true);
    ui::Bind(btnNode, [] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        AdManager::Instance()->ShowAd([] { BattleManager::Instance()->OnExtraSilverReward(); },
                                      ad_placement::kExtraSilver);
    });
}

// Runs once the ad has paid out. Both counters go up here, so the next OpenExtraSilverPop offers
// one refill less. The silver is granted before UpdateRollBtn, which therefore redraws the refresh
// buttons against the new amount.
void BattleManager::OnExtraSilverReward() {
    if (extraSilverPop) extraSilverPop->SetActive(false);
    AddToCount(accuBattleSilverAdCount, 1);
    AddToCount(curBattleSilverAdCount, 1);
    BattleEquipShop::Instance()->GetGold(kRefillSilver);
    UpdateRollBtn();
    MoneyManager* money = MoneyManager::Instance();
    money->FlyMoney("银币", nullptr);
    engine::Text* silver = money->silverText.get();
    money->ShowCountText(silver ? silver->gameObject() : nullptr,
                         static_cast<int32_t>(kRefillSilver), 0, "+");
}

}  // namespace game
