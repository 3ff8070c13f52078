// The draw boxes: the normal box opens free every hour or for gems, the advanced one
// once a day for an ad or for gems; an open pays gold and random fragments by draw
// level. Around them: the level bar and browser, the info and pool pop-ups, the open
// animation and the level-up pop-up.
#include <algorithm>

#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/number_format.h"
#include "core/save_local_manager.h"
#include "core/ta_manager.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "core/ui_nodes.h"
#include "economy/money_manager.h"
#include "economy/shop_manager.h"
#include "economy/shop_sale.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/ui/image.h"
#include "menu/center_manager.h"
#include "progression/equip_manager.h"

namespace game {

namespace {

// One hour, loaded into normalDrawFreeTime when the free button is used; the button returns once
// that value is 0 or less.
constexpr int32_t kFreeOpenSeconds = 3600;

// Indexed by the result of DrawGuaranteeIndex. Slot 0 repeats the text of quality 1, so a box with
// gold alone or no contents still gets a label.
const char* const kQualityLabel[] = {"<color=#3CFF00>普通</color>", "<color=#3CFF00>普通</color>",
                                     "<color=#73F4FF>高级</color>", "<color=#FF60FA>稀有</color>"};
// Indexed by quality 1 to 3. Slot 0 is an empty placeholder, because position 0 of a box's
// contents is gold and not a fragment.
const char* const kRandomFragKey[] = {"", "普通随机碎片", "高级随机碎片", "稀有随机碎片"};

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

void SetSprite(engine::GameObject* obj, const std::string& sprite) {
    if (auto* image = obj ? obj->GetComponent<engine::Image>() : nullptr) image->sprite = sprite;
}

// Copies a template under the parent and switches the copy on, so the template itself may be
// inactive. Returns null if either is missing; OpenDrawPoolPop relies on that to end its fill
// loop.
engine::GameObject* Spawn(const engine::Ref<engine::GameObject>& original,
                          engine::GameObject* parent) {
    if (!original || !parent) return nullptr;
    engine::GameObject* made = engine::Instantiate(original.get(), parent);
    made->SetActive(true);
    return made;
}

// Gives null instead of reading past the end. The index is unsigned, so callers raise negative
// values to 0 before the cast.
template <class T>
const T* At(const std::vector<T>& list, size_t i) {
    return i < list.size() ? &list[i] : nullptr;
}

}  // namespace

// Returns four numbers: the gold amount, then the fragment counts for qualities 1, 2 and 3. Levels
// start at 1 and rows at 0, so level 3 reads row 2, and level 0 falls back to row 0.
std::vector<int32_t> ShopManager::DrawContents(int32_t boxIndex, int32_t level) const {
    const auto* levels = At(drawRewardList, static_cast<size_t>(std::max(boxIndex, 0)));
    const auto* contents =
        levels ? At(*levels, static_cast<size_t>(std::max(level - 1, 0))) : nullptr;
    std::vector<int32_t> out = contents ? *contents : std::vector<int32_t>{};
    // Callers index positions 0 to 3 without checking, so the length is forced to four. A row
    // {500, 3} becomes {500, 3, 0, 0}, and a missing box or level becomes four zeros.
    out.resize(4, 0);
    return out;
}

// Finds the highest quality the box is sure to contain by keeping the last position with a count
// of 1 or more. For {500, 12, 3, 0} the answer is 2, so the panel promises the advanced quality.
// With no positive count it is 0.
int32_t DrawGuaranteeIndex(const std::vector<int32_t>& contents) {
    int32_t best = 0;
    for (size_t i = 0; i < contents.size() && i < 4; ++i)
        if (contents[i] >= 1) best = static_cast<int32_t>(i);
    return best;
}

void ShopManager::UpdateDrawShop() {
    engine::GameObject* bg = ui::Under(drawEquipTrans, "bg");
    if (!bg) return;
    // The experience needed for the next level sits at index level - 1. The clamp keeps a level
    // outside the table on its first or last row, and an empty table gives 0.
    const int32_t need =
        DrawLevelCount() > 0
            ? drawLevelExpList[static_cast<size_t>(std::clamp(drawLevel, 1, DrawLevelCount()) - 1)]
            : 0;
    // The casts avoid integer division: 30 of 120 fills 0.25 of the bar. With no requirement the
    // bar is shown full, which also avoids dividing by zero.
    if (auto* fill = ui::Under(bg, "level/fill")
                         ? ui::Under(bg, "level/fill")->GetComponent<engine::Image>()
                         : nullptr)
        fill->fillAmount = need > 0 ? static_cast<float>(drawExp) / static_cast<float>(need) : 1.f;
    ui::SetLabel(ui::Under(bg, "level/levelBg/level"), "LV." + std::to_string(drawLevel));
    ui::SetLabel(ui::Under(bg, "level/percent"),
                 std::to_string(drawExp) + "/" + std::to_string(need));
    ui::Bind(ui::Under(bg, "level/tipBtn"), [this] {
        Click();
        OpenDrawLevelPop();
    });
    // Box 0 is the normal box and box 1 the advanced one; the same number indexes the reward,
    // price, name and sprite lists.
    DrawBoxPanel(0, ui::Under(bg, "normal"));
    DrawBoxPanel(1, ui::Under(bg, "gaoji"));
}

// Paints one box and binds its ways to open. Each of them first settles its cost or cooldown and
// then ends in OpenBox, so rewards, experience and saving are handled in one place.
void ShopManager::DrawBoxPanel(int32_t b, engine::GameObject* panel) {
    if (!panel) return;
    const std::vector<int32_t> contents = DrawContents(b, drawLevel);
    ui::SetLabel(ui::Under(panel, "content"),
                 std::string("必出") + kQualityLabel[DrawGuaranteeIndex(contents)] + "装备");
    // The waiting label means different things: for box 1 that the ad opening has been claimed,
    // for box 0 that the free countdown is still running.
    ui::SetShown(ui::Under(panel, "freeTime"),
                 b == 1 ? hasClaimGaojiAdBox : normalDrawFreeTime > 0);
    const float price = b < static_cast<int32_t>(drawPriceList.size()) ? drawPriceList[b] : 0.f;
    ui::SetLabel(ui::Under(panel, "gemBtn/price"), numfmt::FloatText(price));
    engine::GameObject* adBtn = ui::Under(panel, "adBtn");
    // The state is set for both boxes, although only box 1 shows this button here, because
    // OpenDrawInfoPop copies it to its own ad button.
    ui::SetInteractable(adBtn, b == 1 ? !hasClaimGaojiAdBox : !hasClaimNormalAdBox);
    ui::SetShown(adBtn, b == 1);
    MoneyManager::Instance()->RefreshAdIcon(adBtn, false);
    engine::GameObject* freeBtn = b == 0 ? ui::Under(panel, "freeBtn") : nullptr;
    if (b == 0) ui::SetShown(freeBtn, normalDrawFreeTime <= 0);
    // Experience equals the box's gem price without its fraction, however the box is opened. A
    // price of 80 gives 80 experience for a free or ad opening too.
    const int32_t exp = TruncateToInt(price);
    if (freeBtn)
        ui::Bind(freeBtn, [this, exp] {
            Click();
            // The countdown is loaded before OpenBox, whose repaint then hides the free button and
            // whose save already includes the new value.
            normalDrawFreeTime = kFreeOpenSeconds;
            RestartRoutine(freeNormalCdCorou, FreeNormalCdIe(), "FreeNormalCdIe");
            OpenBox(0, exp, "每小时免费");
            UpdateTip();
        });
    // The ad callback runs after this function has returned, so it holds the button through a Ref
    // instead of the raw pointer.
    engine::Ref<engine::GameObject> adRef(adBtn);
    const std::string boxName = b < static_cast<int32_t>(boxNameList.size()) ? boxNameList[b] : "";
    ui::Bind(adBtn, [this, b, exp, adRef, boxName] {
        Click();
        AdManager::Instance()->ShowAd(
            [this, b, exp, adRef] {
                (b == 1 ? hasClaimGaojiAdBox : hasClaimNormalAdBox) = true;
                // The claimed flag above this line is set before OpenBox, so the save at the end
                // of that call records the ad opening together with its rewards.
                ui::SetInteractable(adRef.get(), false);
                OpenBox(b, exp, "广告");
            },
            "广告" + boxName, false);
    });
    engine::GameObject* gemBtn = ui::Under(panel, "gemBtn");
    ui::Bind(gemBtn, [this, b, exp, price] {
        Click();
        // Gems are taken first; a failed payment returns before anything is drawn. The box number
        // is part of the reason text, such as "宝箱抽卡1".
        if (!MoneyManager::Instance()->UseMoney("钻石", price, "宝箱抽卡" + std::to_string(b))) {
            TipPop::Instance()->GenerateTip("钻石不足", 0.5f);
            return;
        }
        OpenBox(b, exp, "钻石");
    });
    // The info pop-up receives the panel's own buttons so that it can copy their state and pass
    // presses on to them. freeBtn is null for box 1.
    ui::Bind(ui::Under(panel, "infoBtn"), [this, b, gemBtn, adBtn, freeBtn] {
        Click();
        OpenDrawInfoPop(b, gemBtn, adBtn, freeBtn);
    });
}

// Grants the contents of box b, adds the experience and starts the animation. The rewards are
// credited before the animation begins, which only displays them.
void ShopManager::OpenBox(int32_t b, int32_t exp, const std::string& source) {
    const std::string boxName = b < static_cast<int32_t>(boxNameList.size()) ? boxNameList[b] : "";
    TAManager::Instance()->EquipSumm(boxName, source, drawLevel);
    // Contents are read before GetDrawExp can raise the level, so a box that causes a level-up
    // still pays by the old level. The statistics call above also reports the old level.
    const std::vector<int32_t> contents = DrawContents(b, drawLevel);
    EquipManager* equip = EquipManager::Instance();
    RewardDic reward;
    // Position 0 pays gold as one sum, and the other positions pay fragments of quality q. {500,
    // 3, 1, 0} gives 500 gold, three draws of quality 1 and one draw of quality 2.
    for (size_t q = 0; q < contents.size(); ++q) {
        const int32_t v = contents[q];
        if (v <= 0) continue;
        if (q == 0) {
            MoneyManager::Instance()->GetMoney("金币", static_cast<float>(v), false,
                                               "宝箱抽卡" + std::to_string(b));
            reward["金币"] = v;
            continue;
        }
        // Each fragment is drawn on its own, so the same piece can come up several times; its
        // count then adds up under a single reward key.
        for (int32_t n = 0; n < v; ++n) {
            const std::string piece = equip->GetEquipNameByRandom(static_cast<int32_t>(q));
            equip->GetEquipFrag(piece, 1);
            reward[piece + "[碎片]"] += 1;
        }
    }
    equip->UpdateEquipTab();
    equip->UpdateTip();
    UpdateDrawShop();
    // The result is kept for the animation, which opens the level-up pop-up only after the rewards
    // have been shown.
    const bool leveledUp = GetDrawExp(exp);
    OpenDrawAnimaPop(b, reward, leveledUp);
    // Saving comes after rewards, level and experience have all changed, and it does not wait for
    // the player to finish the animation.
    SaveLocalManager::Instance()->SaveAsJSON();
}

// Adds experience and returns whether the level rose. One call raises it by at most one level, and
// the remainder is carried over: 90 + 30 against a need of 100 leaves 20 at the next level. A
// remainder that already covers the following level waits for the next call.
bool ShopManager::GetDrawExp(int32_t exp) {
    const int32_t n = DrawLevelCount();
    bool leveledUp = false;
    if (drawLevel < n) {
        // The sum is made in 64 bits and capped at the 32-bit maximum, since a signed 32-bit
        // overflow would be undefined behaviour.
        drawExp = static_cast<int32_t>(
            std::min<int64_t>(int64_t{drawExp} + exp, std::numeric_limits<int32_t>::max()));
        const int32_t need = drawLevelExpList[static_cast<size_t>(std::max(drawLevel, 1) - 1)];
        if (drawExp >= need) {
            drawExp -= need;
            drawLevel += 1;
            leveledUp = true;
        }
    } else {
        // Reached at the last level or above it. A level beyond the table is pulled back to its
        // last row, or to 1 for an empty table, and new experience collects in drawExtraExp
        // instead of the bar.
        drawLevel = std::max(n, 1);
        drawExp = 0;
        drawExtraExp = static_cast<int32_t>(
            std::min<int64_t>(int64_t{drawExtraExp} + exp, std::numeric_limits<int32_t>::max()));
    }
    UpdateDrawShop();
    return leveledUp;
}

// Shows what box b holds and offers the same ways to open it. The pop-up has no payment or reward
// logic of its own: its buttons copy the state of the panel's buttons and press them.
void ShopManager::OpenDrawInfoPop(int32_t b, engine::GameObject* gemTrans,
                                  engine::GameObject* adTrans, engine::GameObject* freeTrans) {
    engine::GameObject* pop = drawInfoPop.get();
    if (!pop) return;
    CenterManager::Instance()->OpenPop(pop, nullptr, false);
    engine::GameObject* content = ui::Under(pop, "content");
    ui::SetLabel(ui::Under(content, "bg/title"),
                 b < static_cast<int32_t>(boxNameList.size()) ? boxNameList[b] : "");
    ui::SetShown(ui::Under(content, "bg/gaoji"), b == 1);
    ui::SetShown(ui::Under(content, "bg/normal"), b == 0);
    const std::vector<int32_t> contents = DrawContents(b, drawLevel);
    // The cells stand for gold and the qualities 1, 2, 3 in the order 0, 3, 2, 1.
    static const size_t kCellOf[] = {0, 3, 2, 1};
    engine::GameObject* rewards = ui::Under(content, "reward");
    for (size_t q = 0; q < 4; ++q) {
        // Quality 1 goes to child 3 and quality 3 to child 1, while gold stays at child 0. A cell
        // with a count of 0 is hidden.
        engine::GameObject* cell = rewards ? rewards->child(kCellOf[q]) : nullptr;
        if (!cell) continue;
        cell->SetActive(contents[q] > 0);
        ui::SetLabel(ui::Under(cell, "count"), std::to_string(contents[q]));
        // Gold has no pool of pieces to browse, so its cell gets no press handler.
        if (q == 0) continue;
        ui::Bind(ui::Under(cell, "btn"), [this, q] {
            Click();
            OpenDrawPoolPop(static_cast<int32_t>(q));
        });
    }
    engine::GameObject* grid = ui::Under(content, "grid");
    // Whether a free opening is available is read from the panel's button, not from the countdown,
    // so pop-up and panel agree. While it is available, the normal box shows the free button in
    // place of the gem button.
    const bool free = b == 0 && freeTrans && freeTrans->activeSelf();
    ui::SetShown(ui::Under(grid, "freeBtn"), free);
    ui::SetShown(ui::Under(grid, "adBtnNormal"), false);
    ui::SetShown(ui::Under(grid, "adBtnGaoji"), b == 1);
    ui::SetShown(ui::Under(grid, "gemBtn"), b == 1 || !free);
    MoneyManager* money = MoneyManager::Instance();
    money->RefreshAdIcon(ui::Under(grid, "adBtnNormal"), false);
    money->RefreshAdIcon(ui::Under(grid, "adBtnGaoji"), false);
    engine::GameObject* boxAd = ui::Under(grid, b == 1 ? "adBtnGaoji" : "adBtnNormal");
    auto* sectionAd = adTrans ? adTrans->GetComponent<engine::Button>() : nullptr;
    // Without a panel button to copy from, the ad button is disabled.
    ui::SetInteractable(boxAd, sectionAd ? sectionAd->interactable : false);
    // The price is copied as displayed text, so it has the same formatting as the panel.
    if (auto* priceText = ui::Under(gemTrans, "price")
                              ? ui::Under(gemTrans, "price")->GetComponent<engine::Text>()
                              : nullptr)
        ui::SetLabel(ui::Under(grid, "gemBtn/price"), priceText->text());
    engine::Ref<engine::GameObject> shown(pop), gem(gemTrans), ad(adTrans), freeRef(freeTrans);
    // Builds a handler that closes the pop-up first and then presses the panel's button. Payment,
    // ad and cooldown thus run through the handlers bound in DrawBoxPanel. Refs are captured
    // because the press comes after this function returns.
    auto hideAndPress = [shown](engine::Ref<engine::GameObject> target) {
        return [shown, target] {
            if (shown) shown->SetActive(false);
            ui::Press(target.get());
        };
    };
    ui::Bind(ui::Under(grid, "gemBtn"), hideAndPress(gem));
    ui::Bind(boxAd, hideAndPress(ad));
    ui::Bind(ui::Under(grid, "freeBtn"), hideAndPress(freeRef));
}

// Lists the pieces of one quality, unlocked ones first and locked ones after them in their black
// sprites, with the chance of each unlocked piece.
void ShopManager::OpenDrawPoolPop(int32_t rate) {
    engine::GameObject* pop = drawPoolPop.get();
    if (!pop) return;
    CenterManager::Instance()->OpenPop(pop, nullptr, false);
    engine::GameObject* content = ui::Under(pop, "content");
    MoneyManager* money = MoneyManager::Instance();
    EquipManager* equip = EquipManager::Instance();
    // The clamp keeps the index on the three fragment names and away from the empty slot 0.
    const size_t quality = static_cast<size_t>(std::clamp(rate, 1, 3));
    SetSprite(ui::Under(content, "infoBg/target"), money->GetRewardSprite(kRandomFragKey[quality]));
    const auto unlocked = equip->GetAllEquipName(rate, true);
    const auto locked = equip->GetAllEquipName(rate, false);
    // Only unlocked pieces count towards the displayed chance; the locked ones are listed but take
    // no share.
    ui::SetLabel(ui::Under(content, "infoBg/rate"), DrawPoolRateText(unlocked.size()));
    engine::GameObject* list = ui::Under(content, "scroll/view/content");
    if (list) {
        ToolManager::HideChild(list);
        // Cells from an earlier opening are hidden and reused, and new ones are made only for the
        // shortfall: with 8 cells and 10 pieces, two are added. The loop also stops when Spawn
        // returns null, since otherwise a missing template would keep it running forever.
        while (list->childCount() < unlocked.size() + locked.size() && Spawn(equipFragCell, list)) {
        }
        size_t at = 0;
        // at moves on with each call, so the two loops below fill one continuous row of cells.
        // Capturing by reference works because fill is used only inside this block.
        auto fill = [&](const std::string& piece, bool open) {
            engine::GameObject* cell = list->child(at++);
            if (!cell) return;
            cell->SetActive(true);
            ui::SetShown(ui::Under(cell, "bg"), open);
            ui::SetShown(ui::Under(cell, "lockBg"), !open);
            if (open) {
                SetSprite(ui::Under(cell, "bg"), money->GetRewardSpriteBg(piece + "[碎片]"));
                SetSprite(ui::Under(cell, "target"), money->GetRewardSprite(piece + "[碎片]"));
            } else {
                SetSprite(ui::Under(cell, "target"), equip->GetEquipUISpriteBlack(piece));
            }
        };
        for (const auto& piece : unlocked) fill(piece, true);
        for (const auto& piece : locked) fill(piece, false);
    }
    engine::Ref<engine::GameObject> shown(pop);
    ui::Bind(ui::Under(content, "btn"), [shown] {
        AudioManager::Instance()->PlayAudio("关闭弹窗", false);
        if (shown) shown->SetActive(false);
    });
}

// An equal split over the unlocked pieces, with two decimals: 8 pieces give 12.50%, and 3 give
// 33.33%.
std::string DrawPoolRateText(size_t unlockedCount) {
    // With no unlocked piece of the quality there is no share to show.
    const double share = unlockedCount == 0 ? 0.0 : 100.0 / static_cast<double>(unlockedCount);
    return "每个装备碎片的概率：" + numfmt::FormatFixed(share, 2) + "%";
}

// Counts what the box visibly holds: gold is one item whatever its amount, and fragments count
// individually. 500 gold with 2 of one piece and 1 of another makes 4.
int32_t DrawAnimaItemCount(const RewardDic& rewardList) {
    int32_t count = 0;
    for (const auto& [key, value] : rewardList) count += key == "金币" ? 1 : value;
    return count;
}

// Plays the opening in stages: the box appears, the title and then the open button follow, and a
// press leads to the reward pop-up. All five templates are required; without them, or without the
// pop-up, nothing is shown, though OpenBox has already credited the rewards.
void ShopManager::OpenDrawAnimaPop(int32_t b, const RewardDic& rewardList, bool couldLevelUp) {
    engine::GameObject* pop = drawAnimaPop.get();
    if (!pop || drawAnimaTrans.size() < 5) return;
    pop->SetActive(true);
    AudioManager::Instance()->PlayAudio("宝箱掉下", false);
    engine::GameObject* anima = ui::Under(pop, "content/anima");
    // Copies left from the previous opening are removed before new ones are made, so they do not
    // pile up.
    ToolManager::ClearChildImmediate(anima);
    engine::Ref<engine::GameObject> ring(Spawn(drawAnimaTrans[1], anima));
    engine::Ref<engine::GameObject> box(Spawn(drawAnimaTrans[0], anima));
    engine::Ref<engine::GameObject> title(Spawn(drawAnimaTrans[2], anima));
    engine::Ref<engine::GameObject> stars(Spawn(drawAnimaTrans[3], anima));
    engine::Ref<engine::GameObject> light(Spawn(drawAnimaTrans[4], anima));
    // These parts start hidden and are switched on by the delays and the press below; only the box
    // is visible from the beginning.
    for (auto* hidden : {ring.get(), title.get(), stars.get(), light.get()})
        ui::SetShown(hidden, false);
    if (auto* image = ui::Under(box, "box/image")
                          ? ui::Under(box, "box/image")->GetComponent<engine::Image>()
                          : nullptr) {
        image->sprite = b < static_cast<int32_t>(boxSprite.size()) ? boxSprite[b] : "";
        image->SetNativeSize();
    }
    ui::SetLabel(ui::Under(title, "title/titleBg/title"),
                 b < static_cast<int32_t>(boxNameList.size()) ? boxNameList[b] : "");
    ui::SetLabel(ui::Under(box, "box/count"), std::to_string(DrawAnimaItemCount(rewardList)));
    engine::Ref<engine::GameObject> openBtn(ui::Under(pop, "content/openBtn"));
    // Hidden until the entrance has played, so the box cannot be opened before it has landed.
    ui::SetShown(openBtn.get(), false);
    engine::Ref<engine::GameObject> shown(pop);
    // The rewards are copied into the handler, because OpenBox's local dictionary is gone by the
    // time of the press.
    ui::Bind(openBtn.get(), [this, shown, openBtn, box, light, rewardList, couldLevelUp] {
        // Hiding the button at once prevents a second press from starting another reward pop-up
        // during the delay.
        ui::SetShown(openBtn.get(), false);
        AudioManager::Instance()->PlayAudio("宝箱打开", false);
        if (auto* skeleton = box ? box->GetComponent<engine::SkeletonAnimation>() : nullptr)
            skeleton->state().SetAnimation(0, "1baoxiang", false);
        ui::SetShown(light.get(), true);
        // The delay gives the opening animation time to play. The level-up pop-up is opened from
        // the reward pop-up's callback instead of here, so the two are not opened together.
        ToolManager::Instance()->Delay(0.8f, [shown, rewardList, couldLevelUp] {
            if (shown) shown->SetActive(false);
            MoneyManager::Instance()->OpenCommonRewardPop(rewardList, [couldLevelUp] {
                if (couldLevelUp) ShopManager::Instance()->OpenDrawLevelUpPop();
            });
        });
    });
    ui::SetShown(box.get(), true);
    ToolManager* tools = ToolManager::Instance();
    // The waits add up: ring and title appear after 0.367 seconds, stars and open button 0.3
    // seconds later, about 0.667 seconds in all. The second wait has the same length as the
    // title's transition.
    tools->Delay(0.367f, [tools, ring, title, stars, openBtn] {
        ui::SetShown(ring.get(), true);
        ui::SetShown(title.get(), true);
        ToolManager::ShowHideUi(title.get(), true, 0.3f, false);
        tools->Delay(0.3f, [stars, openBtn] {
            ui::SetShown(stars.get(), true);
            ui::SetShown(openBtn.get(), true);
        });
    });
}

void ShopManager::OpenDrawLevelPop() {
    engine::GameObject* pop = drawLevelPop.get();
    if (!pop) return;
    CenterManager::Instance()->OpenPop(pop, nullptr, false);
    ShowDrawLevel(drawLevel);
}

// Browses the levels without touching drawLevel. The handlers keep the shown level, so each step
// calls this again to bind them for the new one.
void ShopManager::ShowDrawLevel(int32_t level) {
    engine::GameObject* content = ui::Under(drawLevelPop, "content");
    if (!content) return;
    const int32_t n = DrawLevelCount();
    level = std::clamp(level, 1, std::max(n, 1));
    ui::SetLabel(ui::Under(content, "change/level"), "LV." + std::to_string(level));
    // The comparison is with level 1, so the browser shows the total gain since the start, not the
    // gain of one level.
    InitDrawAddTrans(ui::Under(content, "normal"), ui::Under(content, "gaoji"), level, 1);
    // The arrows disappear at the first and last level, which keeps the steps within the table.
    ui::SetShown(ui::Under(content, "change/left"), level > 1);
    ui::SetShown(ui::Under(content, "change/right"), level < n);
    ui::Bind(ui::Under(content, "change/left/btn"), [this, level] {
        Click();
        ShowDrawLevel(level - 1);
    });
    ui::Bind(ui::Under(content, "change/right/btn"), [this, level] {
        Click();
        ShowDrawLevel(level + 1);
    });
}

// Announces the level just reached. It reads drawLevel, which GetDrawExp has already raised, and
// needs all four templates.
void ShopManager::OpenDrawLevelUpPop() {
    engine::GameObject* pop = drawLevelUpPop.get();
    if (!pop || drawLvAnimaTrans.size() < 4) return;
    pop->SetActive(true);
    AudioManager::Instance()->PlayAudio("宝箱升级", false);
    engine::GameObject* content = ui::Under(pop, "content");
    engine::GameObject* animaTrans = ui::Under(content, "animaTrans");
    ToolManager::ClearChildImmediate(animaTrans);
    engine::Ref<engine::GameObject> badge(Spawn(drawLvAnimaTrans[2], animaTrans));
    engine::GameObject* panel = Spawn(drawLvAnimaTrans[3], animaTrans);
    Spawn(drawLvAnimaTrans[0], animaTrans);
    Spawn(drawLvAnimaTrans[1], animaTrans);
    ui::SetLabel(ui::Under(badge, "levelBg/level"), std::to_string(drawLevel));
    ui::SetShown(ui::Under(badge, "levelBg/star"), false);
    // The gains are measured against the previous level alone, which fits because GetDrawExp
    // raises the level by one per call.
    InitDrawAddTrans(ui::Under(content, "normal"), ui::Under(content, "gaoji"), drawLevel,
                     drawLevel - 1);
    engine::Ref<engine::GameObject> closeBtn(ui::Under(content, "closeBtn"));
    // The close button stays hidden for one second, until the delay below shows it together with
    // the star, so the entrance is not cut short.
    ui::SetShown(closeBtn.get(), false);
    engine::Ref<engine::GameObject> shown(pop);
    ui::Bind(closeBtn.get(), [shown] {
        AudioManager::Instance()->PlayAudio("关闭弹窗", false);
        if (shown) shown->SetActive(false);
    });
    ToolManager::ShowHideUi(panel, true, 0.5f, false);
    ToolManager::ShowHideUi(ui::Under(content, "rewardTitle"), true, 1.f, false);
    ToolManager::ShowHideUi(ui::Under(content, "normal"), true, 0.5f, false);
    ToolManager::ShowHideUi(ui::Under(content, "gaoji"), true, 0.5f, false);
    ToolManager::Instance()->Delay(1.f, [badge, closeBtn] {
        ui::SetShown(ui::Under(badge, "levelBg/star"), true);
        ui::SetShown(closeBtn.get(), true);
    });
}

// Lists the qualities whose count grew, lowest first, and skips gold at position 0. From {500, 12,
// 1, 0} to {800, 12, 3, 1} the gains are 2 of quality 2 and 1 of quality 3. Equal or lower counts
// are left out, and a missing position reads as 0.
std::vector<DrawGain> DrawGains(const std::vector<int32_t>& cur, const std::vector<int32_t>& last) {
    std::vector<DrawGain> gains;
    for (size_t q = 1; q <= 3 && gains.size() < 3; ++q) {
        const int32_t d = (q < cur.size() ? cur[q] : 0) - (q < last.size() ? last[q] : 0);
        if (d > 0) gains.push_back({static_cast<int32_t>(q), d});
    }
    return gains;
}

// Fills the gain cells of both boxes for the level browser and the level-up pop-up; lastLevel
// decides what the counts are compared with.
void ShopManager::InitDrawAddTrans(engine::GameObject* normalTrans, engine::GameObject* gaojiTrans,
                                   int32_t curLevel, int32_t lastLevel) {
    MoneyManager* money = MoneyManager::Instance();
    engine::GameObject* panels[] = {normalTrans, gaojiTrans};
    for (int32_t b = 0; b < 2; ++b) {
        engine::GameObject* panel = panels[b];
        // All three cells are hidden first, because the panel may still show more gains from the
        // level viewed before.
        for (int k = 1; k <= 3; ++k)
            ui::SetShown(ui::Under(panel, "grid/add" + std::to_string(k)), false);
        const auto gains = DrawGains(DrawContents(b, curLevel), DrawContents(b, lastLevel));
        for (size_t k = 0; k < gains.size(); ++k) {
            // The cells are named from add1 and filled without gaps, so a gain in quality 3 alone
            // appears in add1.
            engine::GameObject* cell = ui::Under(panel, "grid/add" + std::to_string(k + 1));
            ui::SetShown(cell, true);
            SetSprite(ui::Under(cell, "bg/target"),
                      money->GetRewardSprite(kRandomFragKey[gains[k].quality]));
            ui::SetLabel(ui::Under(cell, "count"), "+ " + std::to_string(gains[k].count));
        }
    }
    // Level 1 has nothing below it: compared with itself it yields no gains and both panels would
    // be blank. Each box therefore shows one cell with "+ 0", quality 1 for the normal box and
    // quality 2 for the advanced one.
    if (curLevel != 1) return;
    for (int32_t b = 0; b < 2; ++b) {
        engine::GameObject* cell = ui::Under(panels[b], "grid/add1");
        ui::SetShown(cell, true);
        SetSprite(ui::Under(cell, "bg/target"), money->GetRewardSprite(kRandomFragKey[b + 1]));
        ui::SetLabel(ui::Under(cell, "count"), "+ 0");
    }
}

}  // namespace game
