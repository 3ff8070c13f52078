// The stamina pop-up: stamina for gems or for a rewarded ad, each a limited number
// of times a day. The pop-up stays open after a purchase.
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/number_format.h"
#include "core/tip_pop.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "economy/tili_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "online/push_manager.h"

namespace game {

namespace {

constexpr float kTipSeconds = 0.5f;

using ui::Bind;
using ui::SetLabel;
using ui::Under;

std::string RemainText(int32_t count) {
    return "今日剩余" + std::to_string(count) + "次";
}

// Gives null when either the icon node or its Image component is missing.
engine::Image* AdIconOf(const engine::Ref<engine::GameObject>& pop) {
    engine::GameObject* icon = Under(pop, "content/adBtn/adIcon");
    return icon ? icon->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// The click handlers fetch the manager through Instance() when they run, so they capture nothing.
void TiliManager::OpenTiliPop() {
    PushManager::Instance()->ApplyPermission("体力弹窗");
    CenterManager::Instance()->OpenPop(tiliPop.get(), nullptr, false);
    DrawTiliPop();
    Bind(Under(tiliPop, "content/gemBtn/btn"), [] { TiliManager::Instance()->BuyWithGem(); });
    Bind(Under(tiliPop, "content/adBtn/btn"), [] { TiliManager::Instance()->BuyWithAd(); });
}

// Amounts and price come from the table, the remaining counts from the saved fields. The purchase
// methods do not call this again; they rewrite only the labels their purchase changes.
void TiliManager::DrawTiliPop() {
    SetLabel(Under(tiliPop, "content/gemBtn/count"), "X " + std::to_string(gemTiliCount));
    SetLabel(Under(tiliPop, "content/gemBtn/remain"), RemainText(gemRemainCount));
    SetLabel(Under(tiliPop, "content/gemBtn/price"), numfmt::FloatText(gemPrice));
    SetLabel(Under(tiliPop, "content/adBtn/count"), "X " + std::to_string(adTiliCount));
    SetLabel(Under(tiliPop, "content/adBtn/remain"), RemainText(adRemainCount));
    MoneyManager::Instance()->RefreshAdIcon(AdIconOf(tiliPop), false);
}

void TiliManager::BuyWithGem() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    // The allowance is checked before the gem balance is looked at.
    if (gemRemainCount < 1) {
        TipPop::Instance()->GenerateTip("剩余次数不足", kTipSeconds);
        return;
    }
    MoneyManager* money = MoneyManager::Instance();
    // Payment comes before any change here, so a refusal leaves both the allowance and the stamina
    // as they were.
    if (!money->UseMoney("钻石", gemPrice, "购买体力")) {
        TipPop::Instance()->GenerateTip("钻石不足", kTipSeconds);
        return;
    }
    gemRemainCount -= 1;
    money->GetMoney("体力", static_cast<float>(gemTiliCount), false, "钻石购买体力");
    ShowRewardAndFly(gemTiliCount);
    // The count and price labels hold table values that a purchase does not alter, so only this
    // one is redrawn.
    SetLabel(Under(tiliPop, "content/gemBtn/remain"), RemainText(gemRemainCount));
}

// The click only tests the allowance. Taking one off it and granting the stamina both happen in
// the ad's callback, so adRemainCount 5 stays 5 until that runs and then becomes 4.
void TiliManager::BuyWithAd() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    if (adRemainCount <= 0) {
        TipPop::Instance()->GenerateTip("剩余次数不足", kTipSeconds);
        return;
    }
    // An ad that is not shown grants nothing and leaves the allowance as it was.
    AdManager::Instance()->ShowAd(
        [] {
            TiliManager* self = TiliManager::Instance();
            self->adRemainCount -= 1;
            MoneyManager::Instance()->GetMoney("体力", static_cast<float>(self->adTiliCount), false,
                                               "看广告");
            // Reads the same adTiliCount as the grant above, so the pop-up shows the amount that
            // was given.
            self->ShowRewardAndFly(self->adTiliCount);
            SetLabel(Under(self->tiliPop, "content/adBtn/remain"), RemainText(self->adRemainCount));
            MoneyManager::Instance()->RefreshAdIcon(AdIconOf(self->tiliPop), false);
            // The chapter tab's sweep button has an ad icon of its own, which UpdateEnter
            // refreshes along with the rest of that button.
            ZhangjieManager::Instance()->UpdateEnter();
        },
        ad_placement::kStaminaForAd);
}

// Both callers pass the count they have just handed to GetMoney. The flying stamina is given to
// the reward pop-up as a callback and is not started here.
void TiliManager::ShowRewardAndFly(int32_t count) {
    MoneyManager::Instance()->OpenCommonRewardPop(
        {{"体力", count}}, [] { MoneyManager::Instance()->FlyMoney("体力", nullptr); });
}

}  // namespace game
