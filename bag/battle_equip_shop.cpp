/*
 * Keeps the battle's silver and rebuilds the strip of goods under TempBag. Init or InitOffline has
 * to run first: they set the label, the silver and the weight tables the refreshes draw from.
 * RefreshEquip gives way to the tutorial's GuideRefresh, then picks each slot's type and hands it
 * to MakeEquip or GenerateBag, while RefreshEquipOffline builds its goods from text entries
 * through MakeGood. Both end in LayOutSoon, which sorts the strip a moment later. rollCount ties
 * one refresh to the next, growing until a bag piece is drawn. The wave rewards only compute
 * amounts and leave the silver as it is.
 */
#include "bag/battle_equip_shop.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "bag/bag_cube.h"
#include "bag/bag_move.h"
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/temp_bag.h"
#include "battle/battle_manager.h"
#include "battle/battle_record_strings.h"
#include "battle/enemy_manager.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/number_format.h"
#include "core/tool_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/shop_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/fields.h"
#include "engine/ui/text.h"
#include "menu/setting_manager.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

// Without a BattleExpManager every buff reads 0, which the formulas below take as no bonus and no
// discount.
float Buff(const char* name) {
    BattleExpManager* exp = BattleExpManager::Existing();
    return exp ? exp->GetCommonBuff(name) : 0.f;
}

// Silver in and out is a finite amount of at least 0.
float Amount(float count) {
    // NaN and both infinities become 0 here, because a single one added to goldCount would spoil
    // every later sum and comparison.
    return std::isfinite(count) ? std::max(0.f, count) : 0.f;
}

// Null while there is no TempBag; the makers of goods then return null, and a refresh clears
// nothing.
engine::GameObject* Strip() {
    TempBag* strip = TempBag::Existing();
    return strip ? strip->gameObject() : nullptr;
}

}  // namespace

void BattleEquipShop::Describe(engine::TypeBuilder<BattleEquipShop>& b) {
    b.Field("equipArr", &BattleEquipShop::equipArr).Field("bagAddArr", &BattleEquipShop::bagAddArr);
}

// The two mode checks are independent, so a battle with both flags set gets both starting amounts.
// firstRefresh is armed here for the special first slots in RefreshEquip.
void BattleEquipShop::Init(engine::Text* text) {
    goldText = text;
    goldCount = 0;
    BattleManager* battle = BattleManager::Instance();
    if (battle->inDcBattle) AddToCount(goldCount, DungeonManager::Instance()->dcInitSilverCount);
    if (battle->inGoldBattle)
        AddToCount(goldCount, SettingManager::Instance()->goldInitSilverCount);
    rollCount = 0;
    firstRefresh = true;
    UpdateGold();
    // The weight tables are copied, so a later change to their sources reaches the shop only
    // through another Init or InitOffline.
    typeWeightList = ZhangjieManager::Instance()->battleEquipShopTypeWeightList;
    bagWeightArr = battle->bagWeightList;
    cheatLevel4 = false;
}

// Resumes with the given silver instead of the modes' starting amounts. The count towards a
// guaranteed bag piece starts again from 0.
void BattleEquipShop::InitOffline(engine::Text* text, float gold) {
    goldText = text;
    rollCount = 0;
    goldCount = Amount(gold);
    UpdateGold();
    typeWeightList = ZhangjieManager::Instance()->battleEquipShopTypeWeightList;
    bagWeightArr = BattleManager::Instance()->bagWeightList;
}

void BattleEquipShop::UpdateGold() {
    if (goldText) goldText->SetText(numfmt::FloatText(goldCount));
}

// The sound depends on the filtered amount, so a gain of 0, a negative one or NaN refreshes the
// label silently.
void BattleEquipShop::GetGold(float count) {
    count = Amount(count);
    AddToCount(goldCount, count);
    UpdateGold();
    if (count > 0) AudioManager::Instance()->PlayAudio("获得银币", false);
}

bool BattleEquipShop::UseGold(float count) {
    // The finite check comes first because minus infinity would pass the comparison. A negative
    // price succeeds but costs nothing, as the subtraction below is held at 0 or more.
    if (!std::isfinite(count) || !CheckGoldIsEnough(count)) return false;
    goldCount -= std::max(0.f, count);
    UpdateGold();
    return true;
}

void BattleEquipShop::LoseGold(float count) {
    // Takes at most what is held: losing 50 from 30 leaves 0, where UseGold would refuse.
    goldCount = std::max(0.f, goldCount - Amount(count));
    UpdateGold();
}

bool BattleEquipShop::CheckGoldIsEnough(float count) const {
    return goldCount >= count;  // false for NaN
}

float BattleEquipShop::GetRollPrice() const {
    // A buff of 0.2 on a price of 10 gives 8.
    return BattleManager::Instance()->equipShopRefreshPriceParam * (1 - Buff("促销"));
}

void BattleEquipShop::AddRollCount() {
    AddToCount(rollCount, 1);
    AddToCount(BattleManager::Instance()->accuBattleShopRefreshCount, 1);
}

// Level 2 and level 3 weights each start at a table's first number and grow by its third for every
// second-number waves after wave 1. With a = {10, 5, 20}, b = {0, 5, 5}, wave 6 and luck 0.1,
// level 2 gets 10 + 20 + 10 = 40, level 3 gets 5 and level 1 the remaining 55.
std::vector<float> BattleEquipShop::LevelWeightsAt(int32_t wave, const std::vector<float>& a,
                                                   const std::vector<float>& b, float luck) {
    // The tables are checked at load: three numbers each, a positive step.
    auto at = [](const std::vector<float>& t, size_t i) { return i < t.size() ? t[i] : 0.f; };
    // The growth is fractional, not in jumps: wave 2 with a step of 5 already adds a fifth of the
    // third number. A step of 0 or less adds nothing, which also avoids the division by zero.
    auto step = [&](const std::vector<float>& t) {
        float per = at(t, 1);
        return per > 0 ? static_cast<float>(wave - 1) / per * at(t, 2) : 0.f;
    };
    float l2 = at(a, 0) + step(a) + 100 * luck;
    float l3 = at(b, 0) + step(b);
    // Level 1 takes what is left of 100 and stops at 0, so the weights add up to more than 100
    // once levels 2 and 3 pass it together.
    return {std::max(0.f, 100 - l2 - l3), l2, l3};
}

std::vector<float> BattleEquipShop::LevelWeights() const {
    BattleManager* battle = BattleManager::Instance();
    const int32_t wave = EnemyManager::Instance()->waveCount;
    if (battle->inNationBattle) {
        NationMatchManager* nation = NationMatchManager::Instance();
        return LevelWeightsAt(wave, nation->equipLv2WeightParam, nation->equipLv3WeightParam,
                              Buff("幸运"));
    }
    return LevelWeightsAt(wave, battle->equipLv2WeightParam, battle->equipLv3WeightParam,
                          Buff("幸运"));
}

// Returns null without a strip, for an index outside equipArr or for an empty template, so callers
// must test the result.
engine::GameObject* BattleEquipShop::MakeEquip(int32_t index, int32_t level) {
    engine::GameObject* strip = Strip();
    if (!strip || index < 0 || static_cast<size_t>(index) >= equipArr.size() ||
        !equipArr[static_cast<size_t>(index)])
        return nullptr;
    engine::GameObject* good =
        engine::Instantiate(equipArr[static_cast<size_t>(index)].get(), strip);
    good->SetActive(true);
    // The adGo child stays only on level 3 pieces; on other levels it is destroyed at once, before
    // Equip::Init runs.
    if (engine::GameObject* adGo = good->Find("adGo")) {
        if (level == 3)
            adGo->SetActive(true);
        else
            engine::DestroyImmediate(adGo);
    }
    if (auto* equip = good->GetComponent<Equip>()) equip->Init(index, level);
    return good;
}

engine::GameObject* BattleEquipShop::GenerateBag(int32_t index, bool isLucky) {
    engine::GameObject* strip = Strip();
    if (!strip || index < 0 || static_cast<size_t>(index) >= bagAddArr.size() ||
        !bagAddArr[static_cast<size_t>(index)])
        return nullptr;
    engine::GameObject* good =
        engine::Instantiate(bagAddArr[static_cast<size_t>(index)].get(), strip);
    good->SetActive(true);
    if (auto* move = good->GetComponent<BagMove>()) {
        move->isMainBag = false;
        move->bagIndex = index;
    }
    // The cells' box colliders are switched off while the piece lies in the strip.
    for (BagCube* cell : good->GetComponentsInChildren<BagCube>(true))
        if (auto* box = cell->gameObject()->GetComponent<engine::BoxCollider>())
            box->SetEnabled(false);
    if (isLucky) RoleManager::Instance()->GenerateLuckyPs(good, 0.3f, 1);
    return good;
}

// Checks the index against the template arrays and the level against 1 to 5 before building, since
// the entry is plain text. Level 5 is accepted here although a random refresh makes 4 at most.
engine::GameObject* BattleEquipShop::MakeGood(const std::string& entry) {
    if (std::optional<records::GoodRecord> good = records::ReadGood(entry)) {
        const int32_t index = good->index;
        if (good->isBag && index >= 0 && static_cast<size_t>(index) < bagAddArr.size())
            return GenerateBag(index, false);
        if (!good->isBag && index >= 0 && static_cast<size_t>(index) < equipArr.size() &&
            good->level >= 1 && good->level <= 5)
            return MakeEquip(index, good->level);
    }
    engine::Log::Warning("BattleEquipShop: skipping the bad saved good \"" + entry + "\"");
    return nullptr;
}

void BattleEquipShop::LayOutSoon() {
    // Goods a refresh removed are gone by then and no longer counted.
    ToolManager::Instance()->Delay(0.05f, [] {
        // The strip is looked up again when the delay ends, as it may be gone by then.
        if (TempBag* strip = TempBag::Existing()) strip->SortTempBag();
    });
    AudioManager::Instance()->PlayAudio("刷新商店", false);
}

void BattleEquipShop::RefreshEquip(bool isFree, bool extraEquip) {
    // A tutorial refresh returns before AddRollCount, so it does not count towards the guaranteed
    // bag piece.
    if (GuideRefresh()) return;
    BattleManager* battle = BattleManager::Instance();
    ShopManager* shop = ShopManager::Instance();
    EquipManager* equips = EquipManager::Instance();
    RoleManager* role = RoleManager::Instance();
    AddRollCount();
    const bool full = battle->CheckBagKongIsFull();
    // rollCount already includes this refresh. Once it reaches baodiBagParam, one of the first
    // three slots is marked for a bag piece; -1 matches no slot.
    const int32_t pitySlot =
        rollCount >= battle->baodiBagParam && !full ? engine::Random::Range(0, 3) : -1;
    const bool firstTwoBag = role->Sp_FirstTwoBag();
    if (engine::GameObject* strip = Strip()) ToolManager::ClearChild(strip);

    const std::vector<float> levels = LevelWeights();
    const int32_t extra = role->Sp_GetExtraEquipCount();
    // Summed in 64 bits and narrowed at the end so that large parts cannot overflow. A base of 3,
    // a free refresh with a buff of 1 and the extra piece give 5 goods.
    const auto count = ClampedCount<int32_t>(int64_t{battle->equipShopGoodsBaseCountParam} +
                                             (isFree ? ClampedCount<int32_t>(Buff("进货")) : 0) +
                                             (extraEquip ? 1 : 0) + extra);

    // Stays empty when no mode is set and the chapter is outside 1 to the table's size; chapter 1
    // reads entry 0.
    std::vector<float> types;
    if (battle->inDcBattle)
        types = DungeonManager::Instance()->dcShopTypeWeight;
    else if (battle->inGoldBattle)
        types = DungeonManager::Instance()->goldShopTypeWeight;
    else if (battle->inNationBattle)
        types = NationMatchManager::Instance()->nationShopTypeWeight;
    else if (battle->battleZhangjieLevel >= 1 &&
             static_cast<size_t>(battle->battleZhangjieLevel) <= typeWeightList.size())
        types = typeWeightList[static_cast<size_t>(battle->battleZhangjieLevel - 1)];
    // Index 2 is kBagGood, so a full bag draws no bag pieces by weight.
    if (full && types.size() > 2) types[2] = 0;

    for (int32_t i = 0; i < count; ++i) {
        int32_t type = shop->GetWeightIndex(types);
        bool attackSlot = false;
        // The first refresh forces equipment into slot 0 and, with firstTwoBag, a bag piece into
        // slot 1. Both slots also ask for the attack choice of equipment; reaching slot 2 ends the
        // special treatment.
        if (firstRefresh) {
            if (i == 0) {
                type = kEquipGood;
                attackSlot = true;
            } else if (i == 1) {
                if (firstTwoBag) type = kBagGood;
                attackSlot = true;
            } else {
                firstRefresh = false;
            }
        }
        // The extra piece is the last slot and wins over the guaranteed bag piece if both fall
        // there. rollCount then stays high, so the next refresh tries again.
        const bool adSlot = extraEquip && i == count - 1;
        if (adSlot)
            type = kEquipGood;
        else if (i == pitySlot)
            type = kBagGood;

        engine::GameObject* good = nullptr;
        if (type == kBagGood) {
            good = firstTwoBag && attackSlot && !adSlot
                       ? GenerateBag(shop->GetBagTwoIndex(), true)
                       : GenerateBag(shop->GetWeightIndex(bagWeightArr), false);
            rollCount = 0;
        } else if (type == kMoneyBagGood) {
            good = MakeEquip(equips->GetEquipIndex("钱袋"), shop->GetWeightIndex(levels) + 1);
        } else if (type == kEquipGood) {
            const int32_t index = equips->GetEquipIndexByWeight({}, attackSlot);
            // GetWeightIndex counts from 0, hence the 1 added to reach levels 1 to 3. The cheat
            // outranks the extra piece's fixed level 2.
            const int32_t level = cheatLevel4 ? 4 : adSlot ? 2 : shop->GetWeightIndex(levels) + 1;
            good = MakeEquip(index, level);
        }
        if (good && extra > 0 && i >= count - extra) role->GenerateLuckyPs(good, 0.3f, 1);
    }
    LayOutSoon();
}

void BattleEquipShop::RefreshEquipOffline(const std::vector<std::string>& goodsList) {
    // Worked on as a copy because GuideOffline may replace the whole list.
    std::vector<std::string> goods = goodsList;
    GuideOffline(goods);
    if (engine::GameObject* strip = Strip()) ToolManager::ClearChild(strip);
    for (const std::string& entry : goods) MakeGood(entry);
    LayOutSoon();
}

engine::GameObject* BattleEquipShop::AddExtraGoods(const std::string& type,
                                                   const std::string& goodsName) {
    engine::GameObject* good = nullptr;
    // Only these two type words build a good; another word returns null without the warning
    // MakeGood gives.
    if (type == "格子" || type == "装备") good = MakeGood(type + "_" + goodsName);
    ToolManager::Instance()->Delay(0.05f, [] {
        if (TempBag* strip = TempBag::Existing()) strip->SortTempBag();
    });
    return good;
}

// Duplicates are folded first, so three pieces of one kind and one of another still give each kind
// an even chance.
int32_t BattleEquipShop::GetInBagEquip() const {
    std::vector<int32_t> kinds;
    if (engine::GameObject* bag = BattleManager::Instance()->equipBag.get())
        for (engine::GameObject* child : bag->children())
            if (auto* equip = child->GetComponent<Equip>())
                if (std::find(kinds.begin(), kinds.end(), equip->equipIndex) == kinds.end())
                    kinds.push_back(equip->equipIndex);
    if (kinds.empty()) return -1;
    return kinds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kinds.size())))];
}

float BattleEquipShop::GetWaveRewardTreasure() const {
    return BattleManager::Instance()->equipShopGoldWaveRewardParam + Buff("贪婪");
}

float BattleEquipShop::GetWaveRewardLixi() const {
    const float rate = Buff("储蓄");
    if (!(rate > 0)) return 0;
    // Cut to whole silver before the cap: at a rate of 0.1, 57 silver gives 5, and 400 gives 30
    // rather than 40.
    return std::min(kMaxLixi, std::trunc(Amount(rate * goldCount)));
}

// Every piece in the bag is asked for its payout by kind and level, so duplicates each add their
// own.
float BattleEquipShop::GetWaveRewardQiandai() const {
    float total = 0;
    if (engine::GameObject* bag = BattleManager::Instance()->equipBag.get())
        for (engine::GameObject* child : bag->children())
            if (auto* equip = child->GetComponent<Equip>())
                total +=
                    EquipManager::Instance()->GetGoldRevive(equip->equipIndex, equip->equipLevel);
    return total;
}

}  // namespace game
