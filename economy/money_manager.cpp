/*
 * Holds the player's currency balances and the lookup tables that describe rewards. Grants and
 * spends by key go through one table of currencies, which converts the count to the currency's own
 * type and calls its typed method; that method changes the balance and then refreshes whatever
 * displays it. Reward dictionaries are resolved key by key into currencies, fragments and random
 * packs, and the result reports what was given. Scene fields must be filled before InitData, which
 * copies pictures out of them, and Init then finds the labels and shows the balances.
 */
#include "economy/money_manager.h"

#include <algorithm>
#include <string_view>

#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/number_format.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "core/table_access.h"
#include "economy/shop_manager.h"
#include "economy/tili_manager.h"
#include "engine/base/log.h"
#include "engine/scene/fields.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/main_manager.h"
#include "online/push_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

// Neither suffix occurs inside the other, since the bracket comes directly before different
// characters, so the order in which the two are tested does not matter.
const std::string kEquipFrag = "[碎片]";
const std::string kRoleFrag = "[角色碎片]";

// The part of key before its suffix, when key carries it.
bool StripSuffix(const std::string& key, const std::string& suffix, std::string& name) {
    // Cuts out the first occurrence wherever it stands and joins what is left, so "X[碎片]" gives
    // "X". When the suffix is missing, name is left untouched.
    size_t at = key.find(suffix);
    if (at == std::string::npos) return false;
    name = key.substr(0, at) + key.substr(at + suffix.size());
    return true;
}

// Returns 0 for any other key, which lets callers use the result both as the rate and as the test
// for a random fragment key.
int32_t RandomFragRate(const std::string& key) {
    if (key == "普通随机碎片") return 1;
    if (key == "高级随机碎片") return 2;
    if (key == "稀有随机碎片") return 3;
    return 0;
}

// Stamina, tickets and meat are whole units: a count takes its whole part, truncated
// toward zero and kept within the counter's range (a NaN counts 0).
template <class Count>
Count AsCount(float count) {
    // For whole-unit currencies 2.9 becomes 2 and -2.9 becomes -2; float currencies pass through
    // with their fraction.
    if constexpr (std::is_integral_v<Count>)
        return ClampedCount<Count>(count);
    else
        return count;
}

// The spend test of every currency: a count that is negative or not a number, or a
// balance that is not a number, is refused, never taken for "enough".
template <class Count>
bool CanSpend(Count balance, Count count) {
    // Comparisons with a NaN are false, which is what refuses it on either side. Spending the
    // exact balance is allowed, and so is a count of 0.
    return count >= 0 && balance >= count;
}

// Wraps a typed member function in a plain function taking a float, so that float and integer
// currencies fit the same table column.
template <class Count, void (MoneyManager::*Get)(Count, bool, const std::string&)>
void GrantAs(MoneyManager& money, float count, bool withAnima, const std::string& from) {
    (money.*Get)(AsCount<Count>(count), withAnima, from);
}

template <class Count, bool (MoneyManager::*Use)(Count, const std::string&)>
bool SpendAs(MoneyManager& money, float count, const std::string& from) {
    return (money.*Use)(AsCount<Count>(count), from);
}

// The five currencies: each key with its grant and its all-or-nothing spend.
struct Currency {
    std::string_view key;
    void (*grant)(MoneyManager&, float count, bool withAnima, const std::string& from);
    bool (*spend)(MoneyManager&, float count, const std::string& from);
};

using M = MoneyManager;
// A row added here makes a key grantable, spendable and valid as a reward at once, because
// GetMoney, UseMoney, GetRewardFromDic and IsRewardKey all search this table.
const Currency kCurrencies[] = {
    {"金币", GrantAs<float, &M::GetGold>, SpendAs<float, &M::UseGold>},
    {"钻石", GrantAs<float, &M::GetGem>, SpendAs<float, &M::UseGem>},
    {"体力", GrantAs<int32_t, &M::GetTili>, SpendAs<int32_t, &M::UseTili>},
    {"免广告券", GrantAs<int32_t, &M::GetAdTicket>, SpendAs<int32_t, &M::UseAdTicket>},
    {"肉块", GrantAs<int32_t, &M::GetRoleMeat>, SpendAs<int32_t, &M::UseRoleMeat>},
};

// The currency of a key; none for any other reward key.
const Currency* FindCurrency(const std::string& key) {
    for (const Currency& currency : kCurrencies)
        if (currency.key == key) return &currency;
    // The pointer returned above leads into a static table and stays valid for the whole run;
    // callers must test for null.
    return nullptr;
}

// The scene-set picture at index, or none when the scene lists fewer.
std::string PictureAt(const std::vector<std::string>& pictures, int64_t index) {
    return InTable(pictures.size(), index) ? pictures[static_cast<size_t>(index)] : std::string();
}

// Reward-type lookups fall back to the gold row.
template <class V>
V Lookup(const engine::OrderedMap<std::string, V>& table, const std::string& key) {
    // When even the gold row is missing, the result is a default value: 0 for prices, an empty
    // string for texts and pictures.
    auto it = table.find(key);
    if (it == table.end()) it = table.find("金币");
    return it == table.end() ? V{} : it->second;
}

// The row that prices a fragment of the given rate ("普通", "高级", "稀有" for 1 to 3).
std::string FixedFragRow(int32_t rate, const char* kind) {
    static const char* kRates[] = {"普通", "高级", "稀有"};
    // Rate 2 with the kind "固定碎片" gives "高级固定碎片". A rate outside 1 to 3 is priced as gold, which
    // also keeps the array index valid.
    if (rate < 1 || rate > 3) return "金币";
    return std::string(kRates[rate - 1]) + kind;
}

engine::Text* TextAt(engine::GameObject* obj) {
    return obj ? obj->GetComponent<engine::Text>() : nullptr;
}

engine::Text* FirstTextUnder(engine::GameObject* obj) {
    return obj ? obj->GetComponentInChildren<engine::Text>(true) : nullptr;
}

void BindAddButton(engine::GameObject* obj, std::function<void()> action) {
    auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    // Old listeners go first, so running Init again does not make one press act twice.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([action] {
        AudioManager::Instance()->PlayAudio("按钮点击", false);
        action();
    });
}

}  // namespace

void MoneyManager::Init() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    goldText = TextAt(main->FindOnCanvas("Top/gold/count"));
    gemText = TextAt(main->FindOnCanvas("Top/gem/count"));
    tiliText = TextAt(main->FindOnCanvas("Top/tili/count"));
    adTicketText1 = TextAt(main->FindOnCanvas("Top/adTicket/count"));
    // Assigned only when a text is found, because the scene may have set silverText already and a
    // failed search must not erase it.
    if (engine::Text* t = FirstTextUnder(main->FindOnCanvas("BattleUI/top/goldBg"))) silverText = t;
    adTicketText2 = FirstTextUnder(main->FindOnCanvas("BattleUI/top/ticketBg"));
    rewardPop = main->FindOnCanvas("Pop/rewardPop");
    // Needs rewardPop from the line above, as the templates are looked up beneath it.
    FindTemplates();
    // These calls put the balances already held on the labels that have just been found.
    UpdateGold();
    UpdateGem();
    UpdateTili();
    UpdateAdTicket();
    BindAddButton(main->FindOnCanvas("Top/gold/addBtn"),
                  [] { ShopManager::Instance()->MoveToTarget("金币"); });
    BindAddButton(main->FindOnCanvas("Top/gem/addBtn"),
                  [] { ShopManager::Instance()->MoveToTarget("每日商店"); });
    BindAddButton(main->FindOnCanvas("Top/tili/addBtn"),
                  [] { TiliManager::Instance()->OpenTiliPop(); });
}

// Only the label drops the decimals; goldCount keeps its fraction.
void MoneyManager::UpdateGold() {
    if (goldText) goldText->SetText(numfmt::FormatFixed(goldCount, 0));
}

void MoneyManager::UpdateGem() {
    if (gemText) gemText->SetText(numfmt::FormatFixed(gemCount, 0));
}

void MoneyManager::UpdateTili() {
    if (tiliText)
        tiliText->SetText(std::to_string(tiliCount) + "/" +
                          std::to_string(TiliManager::Instance()->baseTiliMax));
}

void MoneyManager::UpdateAdTicket() {
    std::string count = std::to_string(adTicketCount);
    if (adTicketText1) adTicketText1->SetText(count);
    if (adTicketText2) adTicketText2->SetText(count);
}

// Grants are reported here and not in the typed methods, so calling GetGold directly changes the
// balance without a report. The report carries the count as passed, before any truncation, and is
// sent even when the type is not a currency.
void MoneyManager::GetMoney(const std::string& type, float count, bool withAnima,
                            const std::string& from) {
    if (const Currency* currency = FindCurrency(type))
        currency->grant(*this, count, withAnima, from);
    TAManager::Instance()->MoneyChange(type, "增加", count, from);
}

// The balance and label are updated before the icons fly, so the counter shows the new sum at
// once.
void MoneyManager::GetGold(float count, bool whitAnima, const std::string& /*from*/) {
    AddToCount(goldCount, count);
    UpdateGold();
    if (whitAnima) FlyMoney("金币", nullptr);
}

void MoneyManager::GetGem(float count, bool whitAnima, const std::string& /*from*/) {
    AddToCount(gemCount, count);
    UpdateGem();
    if (whitAnima) FlyMoney("钻石", nullptr);
}

// Nothing here caps stamina at baseTiliMax, so the label can read more than the maximum, such as
// 70/60.
void MoneyManager::GetTili(int32_t count, bool whitAnima, const std::string& /*from*/) {
    AddToCount(tiliCount, count);
    UpdateTili();
    // Must follow the balance change, as must the same call in UseTili.
    TiliManager::Instance()->UpdateReviveTime();
    if (whitAnima) FlyMoney("体力", nullptr);
}

void MoneyManager::GetAdTicket(int32_t count, bool /*whitAnima*/, const std::string& /*from*/) {
    AddToCount(adTicketCount, count);  // tickets never fly
    UpdateAdTicket();
}

void MoneyManager::GetRoleMeat(int32_t count, bool /*whitAnima*/, const std::string& /*from*/) {
    AddToCount(roleMeatCount, count);  // meat never flies
    RoleManager::Instance()->UpdateTip();
}

// An unknown type spends nothing and returns false, the same answer as a balance that is too
// small. Unlike GetMoney it sends no report, since the gold, gem and stamina methods report their
// own spending.
bool MoneyManager::UseMoney(const std::string& type, float count, const std::string& from) {
    const Currency* currency = FindCurrency(type);
    return currency && currency->spend(*this, count, from);
}

// Nothing is touched until the check has passed, so a refused spend leaves the balance, label and
// report alone. The other spending methods follow the same order.
bool MoneyManager::UseGold(float count, const std::string& from) {
    if (!CanSpend(goldCount, count)) return false;
    AddToCount(goldCount, -static_cast<double>(count));
    UpdateGold();
    TAManager::Instance()->MoneyChange("金币", "减少", count, from);
    return true;
}

bool MoneyManager::UseGem(float count, const std::string& from) {
    if (!CanSpend(gemCount, count)) return false;
    AddToCount(gemCount, -static_cast<double>(count));
    UpdateGem();
    TAManager::Instance()->MoneyChange("钻石", "减少", count, from);
    return true;
}

bool MoneyManager::UseTili(int32_t count, const std::string& from) {
    if (!CanSpend(tiliCount, count)) return false;
    // Widened to 64 bits before the sign is flipped, so the negation cannot overflow.
    AddToCount(tiliCount, -int64_t{count});
    UpdateTili();
    TiliManager::Instance()->UpdateReviveTime();
    TAManager::Instance()->MoneyChange("体力", "减少", static_cast<float>(count), from);
    // Reached only after a successful spend, never on a refusal.
    PushManager::Instance()->ApplyPermission("消耗体力");
    return true;
}

bool MoneyManager::UseAdTicket(int32_t count, const std::string& /*from*/) {
    if (!CanSpend(adTicketCount, count)) return false;
    // Must come before the test below: going from 1 ticket to 0 redraws the shop, going from 3 to
    // 2 does not.
    AddToCount(adTicketCount, -int64_t{count});
    // The shop's ticket icons change once the last ticket is gone.
    if (adTicketCount <= 0) ShopManager::Instance()->UpdateShop();
    UpdateAdTicket();
    return true;
}

bool MoneyManager::UseRoleMeat(int32_t count, const std::string& /*from*/) {
    if (!CanSpend(roleMeatCount, count)) return false;
    AddToCount(roleMeatCount, -int64_t{count});
    return true;
}

// Returns what was really given, with random keys replaced by their contents, so the result and
// not the input belongs in a reward pop-up. Keys that match no branch are skipped and do not
// appear in it.
RewardDic MoneyManager::GetRewardFromDic(const RewardDic& dic, const std::string& from) {
    RewardDic granted;
    EquipManager* equip = EquipManager::Instance();
    ShopManager* shop = ShopManager::Instance();
    auto grantTickets = [&](int32_t k) {
        // Adds to an existing entry, so tickets listed directly and tickets drawn from a pack end
        // up as one sum.
        AddToCount(granted["免广告券"], k);
        GetMoney("免广告券", static_cast<float>(k), false, from);
    };
    for (const auto& [key, n] : dic) {
        std::string name;
        if (FindCurrency(key)) {
            GetMoney(key, static_cast<float>(n), false, from);
            AddToCount(granted[key], n);
        } else if (int32_t rate = RandomFragRate(key)) {
            for (const auto& [piece, got] : equip->GetRandomEquipFrag(rate, n))
                AddToCount(granted[piece], got);
        } else if (StripSuffix(key, kEquipFrag, name)) {
            equip->GetEquipFrag(name, n);
            AddToCount(granted[key], n);
        } else if (key == "免广告随机礼包") {
            // One pack whatever the count.
            static const std::vector<float> kWeights = {3, 12, 35, 38, 12};
            // The drawn index pairs the two lists, so they must keep the same length. The weights
            // add up to 100: index 0 with weight 3 gives 10 tickets, index 3 with weight 38 gives
            // 4.
            static const std::vector<int32_t> kCounts = {10, 8, 6, 4, 2};
            grantTickets(kCounts[static_cast<size_t>(shop->GetWeightIndex(kWeights))]);
        } else if (key == "免广告券礼盒") {
            int32_t i = shop->GetWeightIndex(shop->adTicketPkgWeightParam);
            grantTickets(TableAt(shop->adTicketPkgCountParam, i, "adTicketPkgCountParam"));
        } else if (StripSuffix(key, kRoleFrag, name)) {
            RoleManager::Instance()->GetRoleFrag(name, n);
            AddToCount(granted[key], n);
        }
    }
    // One refresh after the loop covers all fragments granted in it.
    equip->UpdateTip();
    return granted;
}

// Accepts the keys that GetRewardFromDic handles, so a new kind of reward has to be added in both.
// Fragment keys also need a piece or role that exists; the suffix alone is not enough.
bool MoneyManager::IsRewardKey(const std::string& key) const {
    if (FindCurrency(key) || RandomFragRate(key) != 0) return true;
    if (key == "免广告随机礼包" || key == "免广告券礼盒") return true;
    std::string name;
    if (StripSuffix(key, kEquipFrag, name))
        return EquipManager::Instance()->GetEquipIndex(name) >= 0;
    if (StripSuffix(key, kRoleFrag, name)) return RoleManager::Instance()->GetRoleIndex(name) >= 0;
    return false;
}

// An exact table row wins, then the picture of the fragment's own piece or role, and last the gold
// row. The background and description lookups go through the same three steps.
std::string MoneyManager::GetRewardSprite(const std::string& type) const {
    if (rewardSpritesDic.contains(type)) return rewardSpritesDic.at(type);
    std::string name;
    if (StripSuffix(type, kEquipFrag, name))
        return EquipManager::Instance()->GetEquipUISprite(name);
    if (StripSuffix(type, kRoleFrag, name)) return RoleManager::Instance()->GetFragUISprite(name);
    return Lookup(rewardSpritesDic, type);
}

std::string MoneyManager::GetRewardSpriteBg(const std::string& type) const {
    if (rewardSpriteBgDic.contains(type)) return rewardSpriteBgDic.at(type);
    std::string name;
    // Rates count from 1 and the backgrounds from 0, so rate 3 takes element 2.
    if (StripSuffix(type, kEquipFrag, name))
        return TableAt(rewardBgSpriteArr, EquipManager::Instance()->GetEquipRate(name) - 1,
                       "rewardBgSpriteArr");
    if (StripSuffix(type, kRoleFrag, name))
        return TableAt(rewardBgSpriteArr, RoleManager::Instance()->GetRoleRate(name) - 1,
                       "rewardBgSpriteArr");
    return Lookup(rewardSpriteBgDic, type);
}

namespace {

// A fragment key is priced by the fixed-fragment row of its piece's or role's rate.
float RewardValue(const engine::OrderedMap<std::string, float>& table, const std::string& type) {
    // A fragment with its own row uses that price. Otherwise a piece of rate 3 is priced by
    // "稀有固定碎片", then by gold if that row is missing, and at 0 if there is no gold row either.
    if (table.contains(type)) return table.at(type);
    std::string name;
    if (StripSuffix(type, kEquipFrag, name))
        return Lookup(table,
                      FixedFragRow(EquipManager::Instance()->GetEquipRate(name), "固定碎片"));
    if (StripSuffix(type, kRoleFrag, name))
        return Lookup(table,
                      FixedFragRow(RoleManager::Instance()->GetRoleRate(name), "固定角色碎片"));
    return Lookup(table, type);
}

}  // namespace

float MoneyManager::GetRewardGoldValue(const std::string& type) const {
    return RewardValue(rewardGoldValueDic, type);
}

float MoneyManager::GetRewardGemValue(const std::string& type) const {
    return RewardValue(rewardGemValueDic, type);
}

std::string MoneyManager::GetRewardDescribeValue(const std::string& type) const {
    if (rewardDescribeDic.contains(type)) return rewardDescribeDic.at(type);
    std::string name;
    if (StripSuffix(type, kEquipFrag, name))
        return EquipManager::Instance()->GetEquipDescribe(name);
    if (StripSuffix(type, kRoleFrag, name)) return RoleManager::Instance()->GetRoleDescribe(name);
    return Lookup(rewardDescribeDic, type);
}

// Differs from the pop-up's cells in two ways: the count has no "x" before it, and the fragment
// mark appears for any key containing "碎片", random fragment keys included.
void MoneyManager::InitRewardCell(engine::GameObject* rewardCellNode, const std::string& cellName,
                                  int32_t cellCount) const {
    FillRewardCell(rewardCellNode, cellName, std::to_string(cellCount),
                   cellName.find("碎片") != std::string::npos);
}

// Each child is optional, so cells of different layouts can share this; a missing part is just
// left out.
void MoneyManager::FillRewardCell(engine::GameObject* cell, const std::string& key,
                                  const std::string& count, bool showFrag) const {
    if (!cell) return;
    auto image = [cell](const char* child) {
        engine::GameObject* o = cell->Find(child);
        return o ? o->GetComponent<engine::Image>() : nullptr;
    };
    if (engine::Image* bg = image("bg")) bg->sprite = GetRewardSpriteBg(key);
    if (engine::Image* target = image("target")) target->sprite = GetRewardSprite(key);
    if (engine::Text* label = TextAt(cell->Find("count"))) label->SetText(count);
    if (engine::GameObject* frag = cell->Find("frag")) frag->SetActive(showFrag);
}

// Stops at the first image named "adIcon", so further ones under the same button stay as they are.
void MoneyManager::RefreshAdIcon(engine::GameObject* btn, bool couldUseTicket) {
    if (!btn) return;
    for (engine::Image* image : btn->GetComponentsInChildren<engine::Image>())
        if (image->gameObject()->name == "adIcon") {
            RefreshAdIcon(image, couldUseTicket);
            return;
        }
}

// The picture is chosen from the ticket count at the time of the call, so it has to be called
// again after that count changes.
void MoneyManager::RefreshAdIcon(engine::Image* adIcon, bool couldUseTicket) {
    if (!adIcon) return;
    // Battle offers may take a ticket in place of the ad; the menus never do.
    adIcon->sprite = couldUseTicket && adTicketCount > 0 ? GetRewardSprite("免广告券") : adSprite;
}

// Registers the members that the scene may fill, under the names it uses. These strings are
// separate from the members, so renaming a member does not change the scene's name for it.
void MoneyManager::Describe(engine::TypeBuilder<MoneyManager>& b) {
    b.Field("rewardSpriteArr", &MoneyManager::rewardSpriteArr)
        .Field("rewardBgSpriteArr", &MoneyManager::rewardBgSpriteArr)
        .Field("adSprite", &MoneyManager::adSprite)
        .Field("rewardCell", &MoneyManager::rewardCell)
        .Field("rewardPopBaozhaPs", &MoneyManager::rewardPopBaozhaPs)
        .Field("flyGold", &MoneyManager::flyGold)
        .Field("flyGem", &MoneyManager::flyGem)
        .Field("flyTili", &MoneyManager::flyTili)
        .Field("flySilver", &MoneyManager::flySilver)
        .Field("countTextTrans", &MoneyManager::countTextTrans)
        .Field("silverText", &MoneyManager::silverText);
}

// Taken by value so that the description texts can be moved out of it. The dictionaries are
// emptied first, which lets a second load replace the first.
void MoneyManager::InitData(MoneyTable table) {
    rewardSpritesDic.clear();
    rewardSpriteBgDic.clear();
    rewardGoldValueDic.clear();
    rewardGemValueDic.clear();
    rewardDescribeDic.clear();
    // The lists are parallel, one reward per index. Stopping at the shortest keeps every access in
    // range: lengths 10, 10, 9, 10 and 10 load 9 rewards.
    const size_t n = std::min({table.rewardTypeArr.size(), table.rewardRateArr.size(),
                               table.rewardGoldValue.size(), table.rewardGemValue.size(),
                               table.rewardDescribe.size()});
    for (size_t i = 0; i < n; ++i) {
        const std::string& key = table.rewardTypeArr[i];
        rewardSpritesDic.insert(key, PictureAt(rewardSpriteArr, static_cast<int64_t>(i)));
        // The rate is a 1-based background number and is widened before 1 is subtracted, so even
        // the smallest value cannot overflow; PictureAt turns an index outside the list into an
        // empty string.
        rewardSpriteBgDic.insert(key,
                                 PictureAt(rewardBgSpriteArr, int64_t{table.rewardRateArr[i]} - 1));
        rewardGoldValueDic.insert(key, table.rewardGoldValue[i]);
        rewardGemValueDic.insert(key, table.rewardGemValue[i]);
        rewardDescribeDic.insert(key, std::move(table.rewardDescribe[i]));
    }
}

}  // namespace game
