// The daily shop: the free-gems cell, up to seven sale cells rolled each day from the
// slot tables, the ad refresh of the roll, and the buy pop-up shared with the gold shop.
#include <algorithm>

#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/number_format.h"
#include "core/save_local_manager.h"
#include "core/ta_manager.h"
#include "core/tip_pop.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "economy/shop_manager.h"
#include "economy/shop_sale.h"
#include "engine/base/log.h"
#include "menu/center_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

constexpr float kTipSeconds = 0.5f;
// In UpdateDailyShop, sale k sits in grid child k + 1, because child 0 is passed over; the seven
// sales thus use children 1 to 7. A roll with fewer entries leaves the remaining cells switched
// off.
constexpr int32_t kSaleCells = 7;

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

void Tip(const char* text) {
    TipPop::Instance()->GenerateTip(text, kTipSeconds);
}

// A quality item type becomes a random piece or role of that quality at roll time.
std::string ResolveFixedFragment(const std::string& type) {
    // The rate is the quality handed to the random pick, and the flag chooses between a role and
    // an equipment piece. For example, "稀有固定角色碎片" draws a role of rate 3 and returns its name
    // followed by "[角色碎片]". The suffix matters later: GiveBoughtItem reads it to decide which
    // manager receives the fragments.
    static const struct {
        const char* type;
        int32_t rate;
        bool role;
    } kFixed[] = {{"普通固定碎片", 1, false},    {"高级固定碎片", 2, false},
                  {"稀有固定碎片", 3, false},    {"普通固定角色碎片", 1, true},
                  {"高级固定角色碎片", 2, true}, {"稀有固定角色碎片", 3, true}};
    for (const auto& fixed : kFixed) {
        if (type != fixed.type) continue;
        if (fixed.role)
            return RoleManager::Instance()->GetRoleNameByRandom(fixed.rate) + "[角色碎片]";
        return EquipManager::Instance()->GetEquipNameByRandom(fixed.rate) + "[碎片]";
    }
    // Types outside the table, such as a currency name, pass through unchanged.
    return type;
}

// The index is drawn from the weights but applied to the values, so the two lists must correspond
// position by position. at() throws if the values are the shorter list, where plain indexing would
// read past the end.
template <class T>
const T& PickWeighted(const ShopManager& shop, const std::vector<T>& values,
                      const std::vector<float>& weights) {
    // The workbook check keeps paired lists of one length and never empty.
    return values.at(static_cast<size_t>(shop.GetWeightIndex(weights)));
}

}  // namespace

// Builds one text entry and one bought flag per row of dailySaleDataList; both lists grow
// together, so index k means the same cell in each. With isDailyRefresh the first two cells are
// fixed ad offers and the others are rolled. The ad refresh passes false, which rolls the first
// two from their own rows as well.
void ShopManager::RefreshDailySale(bool isDailyRefresh) {
    // Cleared in place: the save record holds the same two lists.
    dailySaleList->clear();
    dailySaleBuyState->clear();
    for (size_t k = 0; k < dailySaleDataList.size(); ++k) {
        std::string entry;
        if (k == 0 && isDailyRefresh) {
            // The literal has the same name, count, price type and discount parts as a SaleEntry:
            // two fragments of a random rate 3 role, paid by an ad, with discount value 1.
            entry = RoleManager::Instance()->GetRoleNameByRandom(3) + "[角色碎片]_2_广告_1";
        } else if (k == 1 && isDailyRefresh) {
            entry = "免广告券礼盒_1_广告_1";
        } else {
            const dailySaleData& d = dailySaleDataList[k];
            // One weighted draw picks the item type, and the same j then selects that type's own
            // count, price and discount lists. Drawing a new index for each property would mix the
            // prices of one item with the counts of another.
            const size_t j = static_cast<size_t>(GetWeightIndex(d.saleWeight));
            SaleEntry sale;
            // The random piece or role is settled here and stored by name, so the cell keeps
            // offering the same item after a reload and does not roll again at each repaint.
            sale.name = ResolveFixedFragment(d.saleType.at(j));
            sale.count = PickWeighted(*this, d.saleCountList.at(j), d.saleCountWeightList.at(j));
            sale.priceType =
                PickWeighted(*this, d.salePriceTypeList.at(j), d.salePriceTypeWeightList.at(j));
            sale.discount =
                PickWeighted(*this, d.saleDiscountList.at(j), d.saleDiscountWeightList.at(j));
            entry = FormatSaleEntry(sale);
        }
        dailySaleList->push_back(std::move(entry));
        dailySaleBuyState->push_back(false);
    }
}

void ShopManager::ReadSavedState() {
    // A flag whose entry is missing goes with it; a missing flag reads as bought, so
    // a damaged record never offers a second purchase.
    std::vector<std::string> entries;
    // Flags are looked up by the old index k before the lists close up, so each kept entry retains
    // its own flag. With entries A, unreadable, C and flags true, false, the result is A, C with
    // true, true: the second flag leaves with its entry, and C has no flag and counts as bought.
    // The results are assigned through the pointers, so the list objects themselves stay the same.
    std::vector<bool> flags;
    for (size_t k = 0; k < dailySaleList->size(); ++k) {
        const std::string& text = (*dailySaleList)[k];
        if (!ParseSaleEntry(text)) {
            engine::Log::Warning("ShopManager: dropped the unreadable daily-shop entry \"" + text +
                                 "\"");
            continue;
        }
        entries.push_back(text);
        flags.push_back(k < dailySaleBuyState->size() ? bool((*dailySaleBuyState)[k]) : true);
    }
    *dailySaleList = std::move(entries);
    *dailySaleBuyState = std::move(flags);
    // The inner max keeps the upper bound at 1 or more when the level table is empty; std::clamp
    // requires that the lower bound does not exceed the upper one. A saved level of 12 with a
    // table of 10 becomes 10.
    drawLevel = std::clamp(drawLevel, 1, std::max(1, DrawLevelCount()));
    drawExp = std::max(drawExp, 0);
    drawExtraExp = std::max(drawExtraExp, 0);
}

// Credits the gems first and then shows them, so the pop-up pays nothing itself. The claim flag,
// the remaining ad count and the cooldown are left to the two buttons that call this.
void ShopManager::GrantFreeGem() {
    MoneyManager* money = MoneyManager::Instance();
    money->GetMoney("钻石", freeGemRewardCount, false, "每日商店免费领取");
    money->OpenCommonRewardPop({{"钻石", static_cast<int32_t>(freeGemRewardCount)}},
                               [] { MoneyManager::Instance()->FlyMoney("钻石", nullptr); });
}

// Paints the whole panel from the current state and binds the buttons with values taken during
// this pass. The sale buttons keep their bought flag and price from the paint, so code that
// changes the rolled list or a flag has to call this again, or a press would act on old values.
void ShopManager::UpdateDailyShop() {
    engine::GameObject* root = dailyShopTrans.get();
    if (!root) return;
    MoneyManager* money = MoneyManager::Instance();
    const int32_t remainRefreshCount = maxDailyRefreshCount - curDailyRefreshCount;
    ui::SetLabel(ui::Under(root, "refreshBg/remain"),
                 "今日剩余<color=#2FD100>" + std::to_string(remainRefreshCount) + "</color>次");

    engine::GameObject* free = ui::Under(root, "grid/1");
    ui::SetLabel(ui::Under(free, "count"), "X " + numfmt::FloatText(freeGemRewardCount));
    ui::SetLabel(ui::Under(free, "adBtn/price"),
                 "免费(" + std::to_string(remainFreeGemCount) + ")");
    // Exactly one of the three controls shows: the free button until it is claimed, then the
    // countdown while curFreeGemAdTime is 0 or more, then the ad button once it is below zero. A
    // value of exactly 0 still counts as waiting.
    ui::SetShown(ui::Under(free, "freeBtn"), !hasClaimFreeGem);
    ui::SetShown(ui::Under(free, "adBtn"), hasClaimFreeGem && curFreeGemAdTime < 0);
    ui::SetShown(ui::Under(free, "adTime"), hasClaimFreeGem && curFreeGemAdTime >= 0);
    ui::SetShown(ui::Under(free, "liuguangPs"), remainFreeGemCount > 0);
    money->RefreshAdIcon(ui::Under(free, "adBtn"), false);
    ui::Bind(ui::Under(free, "freeBtn"), [this] {
        Click();
        // The flag is set before the repaint, which is what swaps the free button for the ad
        // button or the countdown.
        hasClaimFreeGem = true;
        GrantFreeGem();
        UpdateDailyShop();
        UpdateTip();
    });
    ui::Bind(ui::Under(free, "adBtn"), [this] {
        Click();
        // The remaining count is tested at the press, since the ad button can still be visible
        // with a count of 0.
        if (remainFreeGemCount <= 0) return Tip("广告次数不足");
        AdManager::Instance()->ShowAd(
            [this] {
                // Gems, count and cooldown change inside the ad callback, not at the press. The
                // cooldown value is set before the repaint so that the ad button gives way to the
                // countdown at once, and the save comes last to include all three changes.
                GrantFreeGem();
                remainFreeGemCount -= 1;
                curFreeGemAdTime = freeGemMaxAdCd;
                RestartRoutine(freeGemAdCdCorou, FreeGemAdCdIe(), "FreeGemAdCdIe");
                UpdateDailyShop();
                SaveLocalManager::Instance()->SaveAsJSON();
            },
            "商城广告钻石", false);
    });

    engine::GameObject* grid = ui::Under(root, "grid");
    for (int32_t k = 0; k < kSaleCells; ++k) {
        engine::GameObject* cell = grid ? grid->child(static_cast<size_t>(k) + 1) : nullptr;
        if (!cell) continue;
        std::optional<SaleEntry> sale;
        // sale stays empty when the roll has fewer entries than cells or the text cannot be
        // parsed; either way the cell is hidden and the rest of the loop body is skipped.
        if (static_cast<size_t>(k) < dailySaleList->size())
            sale = ParseSaleEntry((*dailySaleList)[k]);
        cell->SetActive(sale.has_value());
        if (!sale) continue;
        const bool hasBuy = static_cast<size_t>(k) < dailySaleBuyState->size() &&
                            (*dailySaleBuyState)[static_cast<size_t>(k)];
        // The unit value is looked up in the currency of the sale. For an ad sale it stays 0, and
        // the label below shows "免费" in place of the computed price.
        float unit = 0.f;
        if (sale->priceType == "金币") unit = money->GetRewardGoldValue(sale->name);
        if (sale->priceType == "钻石") unit = money->GetRewardGemValue(sale->name);
        const int32_t price = SalePrice(sale->priceType, unit, sale->count, sale->discount);
        ui::SetLabel(ui::Under(cell, "title"), SaleTitle(sale->name));
        money->InitRewardCell(ui::Under(cell, "target/rewardCell"), sale->name, sale->count);
        ui::SetLabel(ui::Under(cell, "count"), "X " + std::to_string(sale->count));
        ui::SetShown(ui::Under(cell, "price/gold"), sale->priceType == "金币");
        ui::SetShown(ui::Under(cell, "price/gem"), sale->priceType == "钻石");
        ui::SetShown(ui::Under(cell, "price/ad"), sale->priceType == "广告");
        ui::SetLabel(ui::Under(cell, "price"),
                     sale->priceType == "广告" ? "免费" : std::to_string(price));
        // An empty badge text means there is no discount to show, and it hides the whole badge.
        const std::string badge = DiscountBadge(sale->discount);
        ui::SetShown(ui::Under(cell, "discount"), !badge.empty());
        ui::SetLabel(ui::Under(cell, "discount/title"), badge);
        ui::SetShown(ui::Under(cell, "price"), !hasBuy);
        ui::SetShown(ui::Under(cell, "finishGo"), hasBuy);
        // The sale and its price are copied into the handler, because the parsed entry ends with
        // this loop pass while the press comes later. k is kept as well, to find the flag that
        // marks this cell as bought.
        ui::Bind(ui::Under(cell, "btn"), [this, k, hasBuy, price, entry = *sale] {
            Click();
            if (hasBuy) return Tip("已售空");
            OpenBuyPop(
                entry.name, entry.count, entry.priceType, price,
                [this, k, price, entry] {
                    // This end action runs after the item has been handed over. The repaint that
                    // follows binds the button again with hasBuy true, so the next press only
                    // shows the sold-out tip.
                    if (static_cast<size_t>(k) < dailySaleBuyState->size())
                        (*dailySaleBuyState)[static_cast<size_t>(k)] = true;
                    UpdateDailyShop();
                    SaveLocalManager::Instance()->SaveAsJSON();
                    TAManager::Instance()->DailyShopBuy(entry.name, price, entry.count,
                                                        entry.priceType, entry.discount);
                },
                "每日商店");
        });
    }

    engine::GameObject* refresh = ui::Under(root, "refreshBg/btn");
    ui::SetInteractable(refresh, remainRefreshCount > 0);
    money->RefreshAdIcon(refresh, false);
    // The count is checked again at the press, in addition to the disabled state set above.
    ui::Bind(refresh, [this] {
        if (maxDailyRefreshCount - curDailyRefreshCount <= 0) return Tip("刷新次数不足");
        AdManager::Instance()->ShowAd(
            [this] {
                // The count goes up only once the ad callback runs. The new roll replaces all
                // entries and clears their bought flags, so cells bought earlier today offer goods
                // again; the list must be rolled before the repaint and the save.
                curDailyRefreshCount += 1;
                RefreshDailySale(false);
                UpdateDailyShop();
                SaveLocalManager::Instance()->SaveAsJSON();
            },
            "刷新每日商店", false);
    });
}

// Fills and binds the shared pop-up for one purchase. moneyCount is the full price already worked
// out by the caller, moneyType selects currency or ad, and from names the shop in the payment and
// reward records. endAction lets each shop mark its own cell and may be empty.
void ShopManager::OpenBuyPop(const std::string& cellName, int32_t cellCount,
                             const std::string& moneyType, int32_t moneyCount,
                             std::function<void()> endAction, const std::string& from) {
    engine::GameObject* pop = buyPop.get();
    if (!pop) return;
    CenterManager::Instance()->OpenPop(pop, nullptr, false);
    MoneyManager* money = MoneyManager::Instance();
    engine::GameObject* content = ui::Under(pop, "content");
    ui::SetLabel(ui::Under(content, "title"), SaleTitle(cellName));
    money->InitRewardCell(ui::Under(content, "rewardCell"), cellName, cellCount);
    ui::SetLabel(ui::Under(content, "describe"), money->GetRewardDescribeValue(cellName));
    ui::SetLabel(ui::Under(content, "btn/price"),
                 moneyType == "广告" ? "免费" : std::to_string(moneyCount));
    ui::SetShown(ui::Under(content, "btn/price/gold"), moneyType == "金币");
    ui::SetShown(ui::Under(content, "btn/price/gem"), moneyType == "钻石");
    ui::SetShown(ui::Under(content, "btn/price/ad"), moneyType == "广告");
    // The names, the count and the action are copied, because the lambda runs after this function
    // has returned, possibly only when an ad ends.
    auto grant = [this, cellName, cellCount, endAction, from] {
        // The item is given before the end action marks the cell bought and saves,
        // so a saved record never holds the mark without the item.
        GiveBoughtItem(cellName, cellCount, from);
        if (endAction) endAction();
    };
    ui::Bind(ui::Under(content, "btn"), [grant, cellName, moneyType, moneyCount, from] {
        Click();
        // An ad purchase takes no currency: grant is handed over as the ad callback, so the item
        // follows the ad.
        if (moneyType == "广告")
            return AdManager::Instance()->ShowAd(grant, "每日商店购买商品", false);
        // The payment must succeed before the item is granted. On failure the pop-up stays open,
        // since it is GiveBoughtItem that closes it, and the player sees the tip for too little
        // currency. The reason text joins shop and item, such as "每日商店:体力".
        if (MoneyManager::Instance()->UseMoney(moneyType, static_cast<float>(moneyCount),
                                               from + ":" + cellName))
            return grant();
        Tip("货币不足");
    });
}

// Picks the receiving manager from the item's name: exact names for currencies and the gift box,
// bracketed suffixes for named fragments, and the table for random fragments. Each branch also
// fills reward, which the pop-up at the end displays.
void ShopManager::GiveBoughtItem(const std::string& cellName, int32_t cellCount,
                                 const std::string& from) {
    if (buyPop) buyPop->SetActive(false);
    MoneyManager* money = MoneyManager::Instance();
    RewardDic reward;
    static const struct {
        const char* key;
        int32_t rate;
    } kRandom[] = {{"普通随机碎片", 1}, {"高级随机碎片", 2}, {"稀有随机碎片", 3}};
    if (cellName == "金币" || cellName == "钻石" || cellName == "体力") {
        money->GetMoney(cellName, static_cast<float>(cellCount), false, from);
        reward.insert(cellName, cellCount);
    } else if (cellName == "免广告券礼盒") {
        reward = money->GetRewardFromDic({{cellName, cellCount}}, from);
    } else if (cellName.find("[角色碎片]") != std::string::npos) {
        // The fragment goes to the role under the name SaleTitle returns, while reward keeps the
        // full key with its suffix.
        RoleManager::Instance()->GetRoleFrag(SaleTitle(cellName), cellCount);
        reward.insert(cellName, cellCount);
    } else if (cellName.find("[碎片]") != std::string::npos) {
        // The opening bracket is part of the search text, so "[碎片]" does not match inside "[角色碎片]"
        // and the order of these two tests does not matter.
        EquipManager::Instance()->GetEquipFrag(SaleTitle(cellName), cellCount);
        reward.insert(cellName, cellCount);
    } else {
        // The drawn pieces are known only after the draw, so reward takes the returned list
        // instead of the bought name.
        for (const auto& random : kRandom)
            if (cellName == random.key)
                reward = EquipManager::Instance()->GetRandomEquipFrag(random.rate, cellCount);
    }
    // The items are already credited here; this call only displays them. The name is copied for
    // the callback, which can outlive this function's arguments.
    money->OpenCommonRewardPop(
        reward, [cellName] { MoneyManager::Instance()->FlyMoney(cellName, nullptr); });
}

}  // namespace game
