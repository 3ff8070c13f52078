// The level-up offer: the pop-up that stops the battle, the draw of its three
// entries, the cards, taking one, and the two ad buttons (a new draw, or every card).
#include <algorithm>
#include <cmath>

#include "bag/battle_equip_shop.h"
#include "bag/battle_exp_manager.h"
#include "bag/equip.h"
#include "bag/specific_describe.h"
#include "bag/specific_manager.h"
#include "battle/battle_manager.h"
#include "battle/enemy_manager.h"
#include "battle/player.h"
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/number_format.h"
#include "core/ta_manager.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "economy/shop_manager.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/motion/tween.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "menu/guide_manager.h"
#include "menu/npc_manager.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

using engine::GameObject;

constexpr int32_t kEquipSp = 0;
constexpr int32_t kCommonSp = 1;
// The pop-up has this many card nodes, named "0" to "2" under content/grid, and a draw yields at
// most as many entries.
constexpr size_t kCards = 3;
constexpr float kGrowSeconds = 0.35f;
constexpr float kStepDelay = 0.1f;
constexpr float kCloseSeconds = 0.5f;
const std::string kValueColor(kSpValueColor);

// Tells whether a weighted draw has anything to pick; false for an empty list. DrawOffer asks this
// before it draws from the pools.
bool AnyWeight(const std::vector<float>& weights) {
    return std::any_of(weights.begin(), weights.end(), [](float w) { return w > 0; });
}

void SetSprite(GameObject* root, const char* path, const std::string& sprite) {
    if (GameObject* node = root ? root->Find(path) : nullptr)
        if (auto* image = node->GetComponent<engine::Image>()) image->sprite = sprite;
}

engine::Button* ButtonAt(GameObject* root, const char* path) {
    GameObject* node = root ? root->Find(path) : nullptr;
    return node ? node->GetComponent<engine::Button>() : nullptr;
}

// Grows a node from 0 to 1 on real time, after a delay.
void GrowIn(GameObject* node, float delay) {
    if (!node) return;
    // An earlier tween may still be scaling this node, for example the growth of a card just
    // taken, and would fight the new one.
    engine::Tween::Kill(node);
    // Set to 0 at once, so the node stays out of sight during its delay.
    node->transform().SetLocalScale({0, 0, 0});
    // Updates on real time because OpenTianfuPop sets the time scale to 0, which would hold a
    // normal tween still.
    engine::Tween::Scale(node, 1.f, kGrowSeconds)
        .SetDelay(delay)
        .SetEase(engine::Ease::OutBack)
        .SetUpdate(true);
}

// With 1 use of 3 spent it shows "2/3". The subtraction is done in 64 bits so that it cannot
// overflow.
std::string RemainText(int32_t used, int32_t allowed) {
    return "剩余次数<color=#3CFF00>" + std::to_string(int64_t{allowed} - used) + "/" +
           std::to_string(allowed) + "</color>";
}

// An entry with its catalogue texts and numbers.
TianfuEntry EquipEntry(const std::string& name, int32_t rate) {
    const SpecificManager* traits = SpecificManager::Instance();
    // The description keeps its placeholders. FilledDescribe writes the values in for the card and
    // the record, while the saved offer stores the raw text and the parameters apart.
    return {.type = kEquipSp,
            .name = name,
            .rate = rate,
            .describe = traits->GetSpecificDescribe(name),
            .paramTypes = traits->GetSpecificParamType(name),
            .params = traits->GetSpecificParam(name)};
}

TianfuEntry CommonEntry(const std::string& name, int32_t rate) {
    const SpecificManager* traits = SpecificManager::Instance();
    return {.type = kCommonSp,
            .name = name,
            .rate = rate,
            .describe = traits->GetSpecificDescribe_common(name),
            .paramTypes = traits->GetSpecificParamType_common(name),
            .params = traits->GetSpecificParam_common(name, rate)};
}

std::string FilledDescribe(const TianfuEntry& entry) {
    return FillSpecificDescribe(entry.describe, entry.paramTypes, entry.params, kValueColor);
}

}  // namespace

BattleExpManager::NameList BattleExpManager::EquipInUse() const {
    NameList names;
    GameObject* bag = BattleManager::Instance()->equipBag.get();
    if (!bag) return names;
    const EquipManager* equips = EquipManager::Instance();
    // Children without an Equip component are skipped, and two pieces of one kind give one name.
    // DrawOffer compares these names with each trait's owner.
    for (GameObject* child : bag->children())
        if (const auto* piece = child->GetComponent<Equip>()) {
            std::string name = equips->GetEquipName(piece->equipIndex);
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
        }
    return names;
}

// Draws the cards one after another: a rate first, then one trait among those still open at that
// rate. Traits already drawn are passed on through names and rates, so later cards leave them out.
// The members are just read, so a draw changes nothing until an entry is taken.
std::vector<TianfuEntry> BattleExpManager::DrawOffer(const NameList& equipInUse) const {
    const SpecificManager* traits = SpecificManager::Instance();
    const ShopManager* shop = ShopManager::Instance();
    const float extraWeight = BattleManager::Instance()->equipExtraWeightParam;
    std::vector<TianfuEntry> offer;
    NameList names;
    std::vector<int32_t> rates;
    for (size_t k = 0; k < kCards; ++k) {
        // 1, 2. A rate, falling back while neither pool has anything at it.
        int32_t r = shop->GetWeightIndex(tianfuRateWeightList) + 1;
        std::vector<float> common, equip;
        // The rate can only fall. A roll of 3 with nothing at 3 tries 2 and then 1, and r reaches
        // 0 when all three are empty. Both pools are rebuilt for each rate tried.
        for (; r >= 1; --r) {
            common = traits->GetCommonSpWeightPool(r, curLevel, names, rates);
            // The pool may come from a saved battle: one weight per catalogue trait,
            // and only finite weights above 0 count.
            equip.assign(traits->equipSpNameList.size(), 0.f);
            // A pool shorter than the catalogue leaves the remaining traits at weight 0, and a
            // longer one is cut off.
            for (size_t i = 0; i < equip.size() && i < curEquipSpPool.size(); ++i)
                if (std::isfinite(curEquipSpPool[i]) && curEquipSpPool[i] > 0)
                    equip[i] = curEquipSpPool[i];
            for (size_t i = 0; i < equip.size(); ++i) {
                const std::string& name = traits->equipSpNameList[i];
                // An equipment trait has one rate of its own, so it competes just at that rate,
                // and at most once per offer.
                if (traits->GetSpecificRate(static_cast<int32_t>(i)) != r ||
                    std::find(names.begin(), names.end(), name) != names.end())
                    equip[i] = 0;
            }
            if (AnyWeight(common) || AnyWeight(equip)) break;
        }
        // Goes on to the next card instead of ending the draw, because that card rolls its own
        // rate and may start higher, where traits are left.
        if (r < 1) continue;  // nothing left to draw: the card is left out
        // 3. The traits of the pieces in the bag weigh more; card 0 is an equipment
        // trait whenever one is there.
        const bool anyEquip = AnyWeight(equip);
        if (anyEquip)
            for (size_t i = 0; i < equip.size(); ++i) {
                const std::string owner =
                    traits->GetEquipNameBySpecific(traits->equipSpNameList[i]);
                // A weight of 10 with an extra weight of 0.5 becomes 15 when the trait's owner is
                // in the bag. Weights of 0 stay 0, so a closed trait is not opened by this.
                if (equip[i] > 0 &&
                    std::find(equipInUse.begin(), equipInUse.end(), owner) != equipInUse.end())
                    equip[i] *= 1 + extraWeight;
            }
        TianfuEntry entry;
        if (anyEquip && k == 0) {
            // Safe to draw from equip alone, since anyEquip guarantees a weight above 0.
            const size_t i = static_cast<size_t>(shop->GetWeightIndex(equip));
            entry = EquipEntry(traits->equipSpNameList[i], r);
        } else {
            // 4. Common traits first, then the equipment traits, in one draw.
            std::vector<float> both = common;
            // The index is split again at the end of the common part: with five common traits, a
            // drawn 7 is equipment trait 2. Both pools keep their catalogue order, so the index
            // leads straight to the name.
            both.insert(both.end(), equip.begin(), equip.end());
            const size_t i = static_cast<size_t>(shop->GetWeightIndex(both));
            entry = i < common.size() ? CommonEntry(traits->commonSpNameList[i], r)
                                      : EquipEntry(traits->equipSpNameList[i - common.size()], r);
        }
        // Recorded for the next card, whose common pool and equipment filter both read these
        // lists.
        names.push_back(entry.name);
        rates.push_back(entry.rate);
        offer.push_back(std::move(entry));
    }
    return offer;
}

void BattleExpManager::OpenTianfuPop() {
    BattleManager* battle = BattleManager::Instance();
    // Outside a running battle nothing opens, and the time scale is left alone.
    if (!battle->inBattle) return;
    GameObject* pop = expPop.get();
    if (!pop) {
        engine::Log::Error("特性弹窗不存在: BattleUI/Pop/tianfuPop");
        return;
    }
    // 3, 4. The entries: the saved first offer of a resumed fight, or a new draw.
    std::vector<TianfuEntry> offer;
    // Needs both the replay flag and a saved offer. If the saved offer cannot be read, offer stays
    // empty and the next line draws a new one.
    if (offlineFristBless && tempBlessResult)
        if (auto saved = ParseBlessResult(*tempBlessResult)) offer = std::move(*saved);
    if (offer.empty()) offer = DrawOffer(EquipInUse());
    // Cleared whether or not the saved offer was usable, so the replay is tried once and later
    // level-ups draw normally.
    offlineFristBless = false;
    // 5. The tutorial's fixed offer.
    GuideManager* guide = GuideManager::Instance();
    const bool tutorial = guide->At(2, 1);
    if (tutorial) {
        // Replaces the drawn entries but goes through the same steps after this, so the tutorial's
        // cards are shown, saved and taken like others.
        offer = {EquipEntry("短弓散射", 2), CommonEntry("锋利", 1), CommonEntry("坚固", 1)};
        TAManager::Instance()->Guide(9);
    }
    // Leaves before the time scale is set to 0. Stopping first would hold the battle with no card
    // to press that resumes it.
    if (offer.empty()) {
        engine::Log::Warning("升级特性: 没有可选的特性，本次升级不弹出选择");
        return;
    }
    // Set before the cards are built, because ShowOfferCards and the button handlers read the
    // entries from here.
    curOffer = std::move(offer);

    // 1, 2. The battle stops and the pop-up grows in, on real time.
    AudioManager::Instance()->PlayAudio("经验升级", false);
    // The battle stands still until the delayed step of TakeEntryEffect sets the normal speed
    // again. Waits and tweens in between must therefore run on real time.
    engine::Time::SetTimeScale(0);
    pop->SetActive(true);
    GrowIn(pop->Find("content"), 0);
    std::vector<GameObject*> steps{pop->Find("content/title2")};
    for (size_t i = 0; i < kCards; ++i)
        steps.push_back(pop->Find("content/grid/" + std::to_string(i)));
    steps.push_back(pop->Find("content/btnGrid"));
    // The title starts at once, the three cards at 0.1, 0.2 and 0.3 seconds and the button row at
    // 0.4. Nodes that were not found are skipped by GrowIn.
    for (size_t k = 0; k < steps.size(); ++k) GrowIn(steps[k], static_cast<float>(k) * kStepDelay);
    if (tutorial) ShowTutorialHint();

    // 6. The fight's first offer is kept for a resume.
    if (waveFristBless) {
        // Cleared at the first offer, so a reroll, which comes through here again, does not
        // replace the saved cards.
        waveFristBless = false;
        std::vector<int32_t> types, rates;
        NameList names, describes;
        std::vector<std::vector<int32_t>> paramTypes;
        std::vector<std::vector<float>> params;
        // Takes the entries apart into parallel lists in card order, the form SetBlessResult
        // expects. The raw descriptions are stored, not the filled ones.
        for (const TianfuEntry& e : curOffer) {
            types.push_back(e.type);
            names.push_back(e.name);
            rates.push_back(e.rate);
            describes.push_back(e.describe);
            paramTypes.push_back(e.paramTypes);
            params.push_back(e.params);
        }
        SetBlessResult(types, names, rates, describes, paramTypes, params);
    }
    // 7.
    ShowOfferCards();
}

void BattleExpManager::ShowTutorialHint() {
    // Waits on real time, as the battle is stopped while the pop-up is open.
    ToolManager::Instance()->DelayReal(0.5f, [] {
        NPCManager::Instance()->ShowChat("选择特性", {0, 650, 0});
        GameObject* pop =
            BattleExpManager::Existing() ? BattleExpManager::Existing()->expPop.get() : nullptr;
        // Looked up after the wait, not before it, because the battle view may have gone by then;
        // btn is null in that case.
        GameObject* btn = pop ? pop->Find("content/grid/0/btn") : nullptr;
        GuideManager::Instance()->ShowMask(
            2, btn,
            [] {
                NPCManager::Instance()->HideChat();
                // Moves the guide on from the step that OpenTianfuPop tests, so the next level-up
                // gets a normal offer.
                GuideManager::Instance()->smallStep = 2;
            },
            nullptr);
        TAManager::Instance()->Guide(10);
    });
}

// Fills the pop-up from curOffer and the two use counters. It runs at each opening, rerolls
// included, so it has to reset whatever an earlier offer or a taken card left on the same nodes.
void BattleExpManager::ShowOfferCards() {
    GameObject* pop = expPop.get();
    if (!pop) return;
    MoneyManager* money = MoneyManager::Instance();
    const SpecificManager* traits = SpecificManager::Instance();
    // 1. The two ad buttons while their uses last.
    auto adButton = [money](GameObject* btn, bool show, const std::string& remain,
                            std::function<void()> reward, const AdPlacement& placement) {
        if (!btn) return;
        btn->SetActive(show);
        ui::SetLabel(btn->Find("remain"), remain);
        money->RefreshAdIcon(btn, true);
        if (auto* button = btn->GetComponent<engine::Button>()) {
            // The buttons outlive an offer. Without the removal a press would also run the
            // listeners added for earlier openings.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([reward = std::move(reward), placement] {
                AudioManager::Instance()->PlayAudio("按钮点击", false);
                AdManager::Instance()->ShowAd(reward, placement);
            });
        }
    };
    adButton(
        pop->Find("content/btnGrid/refreshBtn"), curRefreshCount < refreshMaxCount,
        RemainText(curRefreshCount, refreshMaxCount),
        [] {
            // The reward can arrive after the battle view has gone, so the manager is looked up
            // again instead of being captured.
            if (BattleExpManager* self = BattleExpManager::Existing()) self->RefreshOffer();
        },
        ad_placement::kTraitRefresh);
    adButton(
        pop->Find("content/btnGrid/getAllBtn"), curGetAllCount < getAllMaxCount,
        RemainText(curGetAllCount, getAllMaxCount),
        [] {
            if (BattleExpManager* self = BattleExpManager::Existing()) self->GetAllOffer();
        },
        ad_placement::kTakeAllTraits);
    // 2. One card per entry; a card with no entry stays hidden.
    for (size_t i = 0; i < kCards; ++i) {
        GameObject* card = pop->Find("content/grid/" + std::to_string(i));
        if (!card) continue;
        // With two entries, card 2 is hidden and its contents are left untouched.
        card->SetActive(i < curOffer.size());
        if (i >= curOffer.size()) continue;
        const TianfuEntry& e = curOffer[i];
        // Turns rates 1 to 3 into indexes 0 to 2, with values outside held to the nearest end. The
        // sprite lists may still be shorter, so each is checked before use.
        const size_t r = static_cast<size_t>(std::clamp(e.rate, 1, 3) - 1);
        if (r < selectBgSprites.size()) SetSprite(card, "bg", selectBgSprites[r]);
        if (r < money->rewardBgSpriteArr.size())
            SetSprite(card, "spCell/bg", money->rewardBgSpriteArr[r]);
        SetSprite(card, "spCell/target",
                  e.type == kCommonSp ? traits->GetSpecificSprite_common(e.name)
                                      : traits->GetSpecificSprite(e.name));
        ui::SetLabel(card->Find("bg/content"), FilledDescribe(e));
        if (engine::Button* button = ButtonAt(card, "btn")) {
            // TakeEntryEffect switches off the button of the taken card, so it is switched on
            // again for the new offer.
            button->interactable = true;
            button->onClick.RemoveAllListeners();
            // Holds the card's index, not the entry; TakeEntry reads curOffer when the button is
            // pressed.
            button->onClick.AddListener([i] {
                if (BattleExpManager* self = BattleExpManager::Existing()) self->TakeEntry(i);
            });
        }
    }
}

void BattleExpManager::TakeEntry(size_t i) {
    // TakeEntryEffect indexes curOffer unchecked, so the bound is tested here; GetAllOffer stays
    // within it by its loop.
    if (i >= curOffer.size()) return;
    TakeEntryEffect(i);
}

// Applies the trait and records it at once, then leaves closing, resuming, healing and the effects
// of two special traits to a step half a second later. GetAllOffer calls it once per entry, so
// each call must work on its own.
void BattleExpManager::TakeEntryEffect(size_t i) {
    // 1.
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    const TianfuEntry entry = curOffer[i];
    Player* hero = Player::Existing();
    // Each take heals the rise of maximum health it causes itself, so taking every
    // card heals each gain once.
    const float before = hero ? hero->GetMaxHealth() : 0.f;
    // 2, 3.
    if (entry.type == kCommonSp)
        AddCommonBuff(entry.name, entry.params.empty() ? 0.f : entry.params[0]);
    else
        GetEquipSp(entry.name);
    // The record comes before the health is measured again, so a rise that depends on either the
    // effect or the record is counted.
    AddSelect(entry.name, FilledDescribe(entry), entry.rate, entry.type);
    float rise = hero ? hero->GetMaxHealth() - before : 0.f;
    // 4. Only the taken card stays, growing; nothing more can be pressed.
    GameObject* pop = expPop.get();
    if (pop) {
        if (GameObject* btn = pop->Find("content/btnGrid/refreshBtn")) btn->SetActive(false);
        if (GameObject* btn = pop->Find("content/btnGrid/getAllBtn")) btn->SetActive(false);
        // Hides all the cards and then shows the taken one. When several are taken in one go, just
        // the last would remain, which is why GetAllOffer shows them again.
        for (size_t k = 0; k < kCards; ++k)
            if (GameObject* card = pop->Find("content/grid/" + std::to_string(k)))
                card->SetActive(false);
        if (GameObject* card = pop->Find("content/grid/" + std::to_string(i))) {
            card->SetActive(true);
            // The opening growth may still be running on this card and would pull it back to scale
            // 1.
            engine::Tween::Kill(card);
            engine::Tween::Scale(card, 1.2f, kGrowSeconds)
                .SetEase(engine::Ease::InBack)
                .SetUpdate(true);
            if (engine::Button* button = ButtonAt(card, "btn")) button->interactable = false;
        }
    }
    // 5 to 8, once the card has shown.
    const float value = entry.params.empty() ? 0.f : entry.params[0];
    const std::string name = entry.name;
    // Runs on real time because the battle is still stopped. It keeps copies of the name, value
    // and rise, and is mutable because the upgrade below adds to rise.
    ToolManager::Instance()->DelayReal(kCloseSeconds, [name, value, rise]() mutable {
        BattleExpManager* self = BattleExpManager::Existing();
        // The battle may have been left during the wait; there is then nothing to close or heal.
        if (!self) return;
        if (GameObject* shown = self->expPop.get()) shown->SetActive(false);
        BattleManager* battle = BattleManager::Instance();
        // Undoes the stop made by OpenTianfuPop and returns to the battle's set speed.
        engine::Time::SetTimeScale(battle->gameNormalSpeed);
        if (name == "横财") {
            BattleEquipShop* shop = BattleEquipShop::Instance();
            // This trait pays its first parameter in silver once, on taking, and the flying silver
            // and count text show the same amount.
            shop->GetGold(value);
            MoneyManager* money = MoneyManager::Instance();
            money->FlyMoney("银币", nullptr);
            GameObject* counter = money->silverText ? money->silverText->gameObject() : nullptr;
            money->ShowCountText(counter, ClampedCount<int32_t>(value), 0, "+");
        }
        Player* hero = Player::Existing();
        if (name == "强化") {
            // The upgrade happens here and not in the immediate part, so its health gain is
            // measured separately. A rise of 20 from the trait and 30 from the upgraded pieces
            // heals 50 in one go.
            const float beforeUpgrade = hero ? hero->GetMaxHealth() : 0.f;
            self->UpgradeRandomEquip(ClampedCount<int32_t>(value));
            if (hero) rise += hero->GetMaxHealth() - beforeUpgrade;
        }
        if (hero && rise > 0) hero->ReviveHp(rise);
        const bool chapter =
            !battle->inDcBattle && !battle->inGoldBattle && !battle->inNationBattle;
        // The chapter is reported just for a normal battle; the other three modes send -1.
        TAManager::Instance()->SkillChoose(chapter ? battle->battleZhangjieLevel : -1,
                                           EnemyManager::Instance()->waveCount, self->curLevel,
                                           name);
    });
}

void BattleExpManager::RefreshOffer() {
    // Counted before reopening, because ShowOfferCards compares the counter with the allowed
    // number and writes the remaining uses.
    AddToCount(curRefreshCount, 1);
    AddToCount(BattleManager::Instance()->accuBattleSpRefreshCount, 1);
    // The whole opening runs again, so the cards are drawn anew and replace curOffer, and the
    // battle stays stopped.
    OpenTianfuPop();
}

void BattleExpManager::GetAllOffer() {
    AddToCount(curGetAllCount, 1);
    // Each call heals its own rise and schedules its own closing step, so the traits need no
    // shared follow-up here.
    for (size_t i = 0; i < curOffer.size(); ++i) TakeEntryEffect(i);
    if (GameObject* pop = expPop.get())
        for (size_t k = 0; k < curOffer.size() && k < kCards; ++k)
            if (GameObject* card = pop->Find("content/grid/" + std::to_string(k)))
                card->SetActive(true);
    AddToCount(BattleManager::Instance()->accuBattleSpRefreshCount, 1);
}

}  // namespace game
