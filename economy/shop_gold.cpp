// The gold shop: a free-gold cell (one free claim a day, then ad claims with the
// daily shop's cooldown) and two cells that sell gold for gems.
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/number_format.h"
#include "core/tip_pop.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "economy/shop_manager.h"
#include "economy/shop_sale.h"

namespace game {

namespace {

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

}  // namespace

// Multiplies all three factors as floats and truncates once at the end, where SalePrice also
// truncates the full price first. With a gem value of 0.5, a count of 11 and a factor of 0.75,
// this gives 4.125, so 4. A cell beyond either list costs 0.
int32_t ShopManager::GoldCellPrice(size_t cell) const {
    const float count = cell < goldShopCountList.size() ? goldShopCountList[cell] : 0.f;
    const float factor = cell < goldShopDiscountList.size() ? goldShopDiscountList[cell] : 0.f;
    return TruncateToInt((MoneyManager::Instance()->GetRewardGemValue("金币") * count) * factor);
}

// Shared by the free claim and the ad reward. It changes no flag, count or cooldown, so the
// callers must do that themselves.
void ShopManager::GrantFreeGold() {
    const float count = goldShopCountList.empty() ? 0.f : goldShopCountList[0];
    MoneyManager* money = MoneyManager::Instance();
    money->GetMoney("金币", count, false, "每日商店免费领取");
    money->OpenCommonRewardPop({{"金币", TruncateToInt(count)}},
                               [] { MoneyManager::Instance()->FlyMoney("金币", nullptr); });
}

void ShopManager::UpdateGoldShop() {
    engine::GameObject* grid = ui::Under(goldShopTrans, "grid");
    if (!grid) return;
    engine::GameObject* free = grid->child(0);
    const float freeCount = goldShopCountList.empty() ? 0.f : goldShopCountList[0];
    ui::SetLabel(ui::Under(free, "count"), "X " + numfmt::FloatText(freeCount));
    ui::SetLabel(ui::Under(free, "adBtn/price"),
                 "免费(" + std::to_string(remainFreeGoldCount) + ")");
    ui::SetShown(ui::Under(free, "freeBtn"), !hasClaimFreeGold);
    // After the free claim, a negative time shows the ad button and 0 or more shows the timer.
    // CountDown ends by storing -1, which brings the button back.
    ui::SetShown(ui::Under(free, "adBtn"), hasClaimFreeGold && curFreeGoldAdTime < 0);
    ui::SetShown(ui::Under(free, "adTime"), hasClaimFreeGold && curFreeGoldAdTime >= 0);
    ui::SetShown(ui::Under(free, "liuguangPs"), remainFreeGoldCount > 0);
    MoneyManager::Instance()->RefreshAdIcon(ui::Under(free, "adBtn"), false);
    ui::Bind(ui::Under(free, "freeBtn"), [this] {
        Click();
        // Set before the redraw, which reads it to hide the free button. UpdateTip is called
        // separately because UpdateGoldShop leaves the dots alone.
        hasClaimFreeGold = true;
        GrantFreeGold();
        UpdateGoldShop();
        UpdateTip();
    });
    ui::Bind(ui::Under(free, "adBtn"), [this] {
        Click();
        // The ad button stays visible when no ads are left, so the count has to be tested on the
        // click.
        if (remainFreeGoldCount <= 0) {
            TipPop::Instance()->GenerateTip("广告次数不足", 0.5f);
            return;
        }
        AdManager::Instance()->ShowAd(
            [this] {
                GrantFreeGold();
                remainFreeGoldCount -= 1;
                // Must be set before UpdateGoldShop, or the redraw would still offer the ad
                // button. CountDown holds this counter by reference and counts it down from here.
                curFreeGoldAdTime = freeGemMaxAdCd;
                RestartRoutine(freeGoldAdCdCorou, FreeGoldAdCdIe(), "FreeGoldAdCdIe");
                UpdateGoldShop();
            },
            "商城广告金币", false);
    });
    // Child 0 is the free cell handled above, so the paid cells start at 1 and share that index
    // with both lists.
    for (size_t i = 1; i <= 2; ++i) {
        engine::GameObject* cell = grid->child(i);
        if (!cell) continue;
        const float count = i < goldShopCountList.size() ? goldShopCountList[i] : 0.f;
        const int32_t price = GoldCellPrice(i);
        ui::SetLabel(ui::Under(cell, "count"), "X " + numfmt::FloatText(count));
        ui::SetLabel(ui::Under(cell, "price"), std::to_string(price));
        // Count and price are captured by value, so the pop-up asks what the cell showed when it
        // was last drawn.
        ui::Bind(ui::Under(cell, "btn"), [this, count, price] {
            Click();
            OpenBuyPop(
                "金币", TruncateToInt(count), "钻石", price, [] {}, "钻石购买");
        });
    }
}

}  // namespace game
