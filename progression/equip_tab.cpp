// The equipment tab: a card per shown piece (unlocked pieces with level, fragment
// progress and buttons; locked ones as silhouettes with their unlock condition), the
// loadout strip at the top with its swap mode, and the down bar's two red dots.
#include <algorithm>

#include "core/audio_manager.h"
#include "core/table_access.h"
#include "core/tool_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/widgets.h"
#include "menu/center_manager.h"
#include "menu/guide_manager.h"
#include "menu/main_manager.h"
#include "progression/equip_manager.h"
#include "progression/ui_paths.h"

namespace game {

namespace {

// Heights of a card's normalBg when closed and when its buttons show, and the seconds the change
// between them takes.
constexpr float kCollapsed = 354, kExpanded = 491, kCardTween = 0.1f;
// Canvas orders OnCardTap gives an expanded card: 0 when it sits in the loadout strip, -2 when it
// sits in the list.
constexpr int32_t kInLoadoutOrder = 0, kInListOrder = -2;
// Position in specificUnlockLevel of the level at which a card's doubleTag switches from its
// closed to its open picture.
constexpr int32_t kDoubleSlot = 4;

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A tween still running on the node is killed first, so quick taps cannot leave two tweens pulling
// the height towards different ends. The width stays as it is.
void TweenHeight(engine::GameObject* node, float height) {
    if (!node) return;
    engine::Tween::Kill(node);
    engine::Tween::RectSize(node, {node->transform().rectSize().x, height}, kCardTween);
}

}  // namespace

void EquipManager::BounceArrow(engine::GameObject* arrow, bool show) {
    if (!arrow) return;
    engine::Tween::Kill(arrow);
    arrow->SetActive(show);
    if (!show) return;
    // A killed bob can leave the arrow anywhere on its path, so each start puts it back at y 4
    // before it rises to 19.
    arrow->transform().SetLocalPosition({-100, 4, 0});
    engine::Tween::LocalMoveY(arrow, 4 + 15, 0.45f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// The loadout list is settled first because filling the cards and drawing the strip both read it.
// Each card starts under equipUnlockGrid, and the closing UpdateEquipTab moves it to where it
// belongs.
void EquipManager::InitEquipTab() {
    InitSpaceList();
    equipCardCellList.clear();
    ToolManager::ClearChild(equipGrid.get());
    ToolManager::ClearChild(equipUnlockGrid.get());
    // On this exit equipCardCellList is empty, so later refills and sorts find no cards and CardOf
    // returns null.
    if (!equipCardCell || !equipUnlockGrid) {
        if (!nameList.empty()) engine::Log::Warning("装备界面缺少卡片模板或列表");
        return;
    }
    for (size_t i = 0; i < nameList.size(); ++i) {
        engine::GameObject* card = engine::Instantiate(equipCardCell.get(), equipUnlockGrid.get());
        card->name = nameList[i];
        // Entry i must stay the card of catalogue piece i: CardOf, FillEquipCard, OnCardTap and
        // SortEquipBag all index this list by equipment index.
        equipCardCellList.emplace_back(card);
        const auto index = static_cast<int64_t>(i);
        // Qualities count from 1 and the picture lists from 0, so quality 3 takes entry 2.
        const int32_t q = TableAt(rateList, index, "rateList");
        uipath::SetText(card, "normalBg/name", nameList[i]);
        uipath::SetSprite(card, "normalBg",
                          uipath::SpriteOf(cardRateBgSprite, q - 1, "cardRateBgSprite"));
        uipath::SetSprite(card, "normalBg/blackBg",
                          uipath::SpriteOf(cardRateBgBlackSprite, q - 1, "cardRateBgBlackSprite"));
        uipath::SetSprite(card, "lock/target",
                          uipath::SpriteOf(spriteListLv0, index, "spriteListLv0"));
        // 0 means unlocked from the start, -1 unlocked by an event, and any other value is the
        // chapter to pass.
        const int32_t u = TableAt(unlockParamList, index, "unlockParamList");
        uipath::SetText(card, "lock/lockText",
                        u == 0    ? "已解锁"
                        : u == -1 ? "活动解锁"
                                  : "通过章节" + std::to_string(u) + "解锁");
        // A piece that is not shown still gets a card, only inactive; leaving it out would shift
        // the indices of the cards after it.
        card->SetActive(IsShown(static_cast<int32_t>(i)));
    }
    UpdateEquipTab();
}

// Null for a name the catalogue lacks or when no card exists at its index, so callers must check
// the result.
engine::GameObject* EquipManager::CardOf(const std::string& equipName) const {
    auto it = equipIndexDic.find(equipName);
    if (it == equipIndexDic.end() || !InTable(equipCardCellList.size(), it->second)) return nullptr;
    return equipCardCellList[static_cast<size_t>(it->second)].get();
}

// The order matters. Filling sends every unlocked card back to equipGrid, the strip then takes the
// loadout's cards out of it, and sorting arranges only what remains there.
void EquipManager::UpdateEquipTab() {
    expandedCard_ = nullptr;
    for (size_t i = 0; i < equipCardCellList.size() && i < nameList.size(); ++i)
        FillEquipCard(static_cast<int32_t>(i));
    DrawSpaceStrip();
    SortEquipBag();
}

// The index must lie inside both equipCardCellList and nameList; it is not checked here. The card
// always ends up collapsed, whatever state it was in.
void EquipManager::FillEquipCard(int32_t index) {
    engine::GameObject* card = equipCardCellList[static_cast<size_t>(index)].get();
    if (!card) return;
    const std::string name = nameList[static_cast<size_t>(index)];
    // A saved level above the top one is shown, and its fragment need looked up, as the top level.
    const int32_t level = std::min(GetEquipLevel(name), equipMaxLevel);
    const int32_t q = TableAt(rateList, index, "rateList");
    const int32_t held = GetEquipFragCount(name);
    const int32_t need = GetUNeedFragCount(level, q);
    const int32_t shape = TableAt(shapeList, index, "shapeList");
    const bool unlocked = IsUnlocked(name);
    const bool inLoadout = inSpaceEquipList && Contains(*inSpaceEquipList, name);

    if (engine::GameObject* tag = uipath::At(card, "doubleTag")) {
        const bool open = level >= TableAt(specificUnlockLevel, kDoubleSlot, "specificUnlockLevel");
        tag->SetActive(CheckHasDoubleEquip(index));
        if (tag->childCount() >= 2) {
            tag->child(0)->SetActive(open);
            tag->child(1)->SetActive(!open);
        }
    }
    uipath::Show(card, "normalBg", unlocked);
    uipath::Show(card, "lock", !unlocked);
    if (unlocked) {
        // This also fetches back a card that an earlier DrawSpaceStrip put in the strip, so a
        // piece taken out of the loadout returns to the list.
        if (equipGrid && card->parent() != equipGrid.get()) card->SetParent(equipGrid.get(), false);
        uipath::SetSprite(card, "shape", uipath::SpriteOf(shapeSprite, shape - 1, "shapeSprite"),
                          true);
        uipath::Show(card, "normalBg/blackBg", level == 0);
        uipath::SetSprite(card, "normalBg/target", GetEquipUISprite(name));
        uipath::SetText(card, "normalBg/level",
                        level == 0 ? "已解锁" : "等级" + std::to_string(level));
        uipath::SetText(card, "normalBg/fillParent/percent",
                        std::to_string(held) + "/" + std::to_string(need));
        uipath::Show(card, "normalBg/fillParent/fill", held < need);
        // With 3 of 10 fragments the bar stands at 0.3; at 10 of 10 it is hidden and the finish
        // mark shows instead.
        if (held < need)
            uipath::SetFill(card, "normalBg/fillParent/fill",
                            need > 0 ? static_cast<float>(held) / static_cast<float>(need) : 1.f);
        uipath::Show(card, "normalBg/fillParent/frag", held < need);
        uipath::Show(card, "normalBg/fillParent/finish", held >= need);
        // At the top level the finish mark can still show, but the arrow stays hidden because no
        // level-up is left.
        BounceArrow(uipath::At(card, "normalBg/fillParent/finish/arrow"),
                    held >= need && level < equipMaxLevel);
    } else {
        if (equipUnlockGrid && card->parent() != equipUnlockGrid.get())
            card->SetParent(equipUnlockGrid.get(), false);
        uipath::SetSprite(card, "shape",
                          uipath::SpriteOf(blackShapeSprite, shape - 1, "blackShapeSprite"), true);
    }
    CollapseCard(card, false);
    uipath::Show(card, "btnGrid/infoBtn", true);
    uipath::Show(card, "btnGrid/upBtn", !inLoadout);
    uipath::Show(card, "btnGrid/downBtn", inLoadout);
    uipath::Show(card, "changeBtn", false);
    uipath::Bind(card, "btn", [this, index] { OnCardTap(index); });
    uipath::Bind(card, "btnGrid/infoBtn", [this, name, card] {
        Click();
        OpenEquipInfoPop(name, false);
        CollapseCard(card, false);
    });
    uipath::Bind(card, "btnGrid/upBtn", [this, name, card] { AddSpaceEquip(name, card); });
    uipath::Bind(card, "btnGrid/downBtn", [this, name] { RemoveSpaceEquip(name); });
}

// Undoes what OnCardTap does to expand a card. Refills call it without animation for every card,
// including ones that were never open.
void EquipManager::CollapseCard(engine::GameObject* card, bool animate) {
    if (!card) return;
    uipath::Show(card, "btnGrid", false);
    if (engine::GameObject* body = uipath::At(card, "normalBg")) {
        if (animate) {
            TweenHeight(body, kCollapsed);
        } else {
            // A height tween left running would overwrite the height set on the next line.
            engine::Tween::Kill(body);
            uipath::SetHeight(body, kCollapsed);
        }
    }
    uipath::Show(card, "normalBg/fillParent", true);
    GuideManager::Instance()->RemoveCanvas(card);
    // Cleared only for this card, so collapsing another one does not forget which card is open.
    if (expandedCard_.get() == card) expandedCard_ = nullptr;
}

// A locked or level 0 piece opens the info pop-up instead of expanding. A second tap on the open
// card closes it, and a tap on another card closes the open one first.
void EquipManager::OnCardTap(int32_t index) {
    Click();
    engine::GameObject* card = equipCardCellList[static_cast<size_t>(index)].get();
    const std::string name = nameList[static_cast<size_t>(index)];
    if (!IsUnlocked(name) || GetEquipLevel(name) <= 0) return OpenEquipInfoPop(name, false);
    if (expandedCard_.get() == card) return CollapseCard(card, true);
    // Invoking the open card's own button runs this method for that card, which finds itself
    // expanded and collapses. That clears expandedCard_ before this card claims it below.
    if (engine::GameObject* other = expandedCard_.get())
        if (engine::Button* button = uipath::ButtonAt(other, "btn")) button->onClick.Invoke();
    TweenHeight(uipath::At(card, "normalBg"), kExpanded);
    uipath::Show(card, "btnGrid", true);
    uipath::Show(card, "normalBg/fillParent", false);
    const bool inLoadout = inSpaceEquipList && Contains(*inSpaceEquipList, name);
    GuideManager::Instance()->AddCanvas(card, inLoadout ? kInLoadoutOrder : kInListOrder);
    expandedCard_ = card;
}

// Expects freshly filled cards. It moves the real cards rather than copies, which is why a loadout
// piece is missing from the list below.
void EquipManager::DrawSpaceStrip() {
    engine::GameObject* frames = spaceGrid.get();
    engine::GameObject* strip = spaceEquipGrid.get();
    if (!frames || !strip) return;
    const NameList loadout = inSpaceEquipList ? *inSpaceEquipList : NameList{};
    for (size_t k = 0; k < loadout.size(); ++k) {
        engine::GameObject* card = CardOf(loadout[k]);
        engine::GameObject* frame = frames->child(k);
        // A name the catalogue lacks keeps its slot in the list but shows no card.
        if (!card || !frame) continue;
        card->SetParent(strip, false);
        // Entry k takes the place of frame k, so an entry skipped above leaves a gap instead of
        // shifting the later cards.
        card->transform().SetPosition(frame->transform().position());
        if (loadout.size() == 1) {
            card->SetActive(false);
            // The card may be destroyed before the delay ends, so the callback keeps a Ref and
            // tests it rather than using the raw pointer.
            engine::Ref<engine::GameObject> held(card);
            ToolManager::Instance()->Delay(0.02f, [held] {
                if (held) held->SetActive(true);
            });
        }
    }
    const int32_t chapter = ZhangjieManager::Instance()->curZhangjieLevel;
    for (size_t k = 0; k < frames->childCount() && k < spaceUnlockLevelList.size(); ++k) {
        engine::GameObject* frame = frames->child(k);
        const int32_t u = spaceUnlockLevelList[k];
        // The current chapter itself is not yet passed, hence >=: a slot with level 2 is still
        // locked in chapter 2 and opens in chapter 3.
        uipath::Show(frame, "lockGo", u >= chapter);
        uipath::SetText(frame, "lockGo/name", "通过章节" + std::to_string(u) + "解锁");
    }
    uipath::SetText(equipTab.get(), "top/percent",
                    std::to_string(loadout.size()) + "/" + std::to_string(GetSpaceCount()));
}

// Numbers the cards through six groups: levelled ones by quality 3, 2, 1, then level 0 ones
// likewise. A quality 3 piece at level 5 comes before a quality 2 piece at level 9, and both
// before a quality 3 piece at level 0.
void EquipManager::SortEquipBag() {
    engine::GameObject* grid = equipGrid.get();
    if (!grid) return;
    std::vector<int> levelled[3], unlevelled[3];  // by quality 3, 2, 1
    std::vector<int> levels(nameList.size(), 0);
    for (size_t i = 0; i < nameList.size() && i < equipCardCellList.size(); ++i) {
        engine::GameObject* card = equipCardCellList[i].get();
        // Cards now in the loadout strip or the locked grid have another parent and must not use
        // up sibling positions here.
        if (!card || card->parent() != grid || !IsUnlocked(nameList[i])) continue;
        const int32_t q = TableAt(rateList, static_cast<int64_t>(i), "rateList");
        // Other qualities would index outside the three groups, since the group is 3 - q.
        if (q < 1 || q > 3) continue;
        levels[i] = std::min(GetEquipLevel(nameList[i]), equipMaxLevel);
        (levels[i] > 0 ? levelled : unlevelled)[3 - q].push_back(static_cast<int>(i));
    }
    // Runs on across all six groups, so each group starts right after the one before it.
    int sibling = 0;
    for (auto* groups : {levelled, unlevelled})
        for (int g = 0; g < 3; ++g) {
            std::vector<int> keys = groups[g], values;
            for (int i : keys) values.push_back(levels[static_cast<size_t>(i)]);
            // The levels travel beside the indices as sort values; the new order is then read back
            // from keys.
            ToolManager::SortList(keys, values);
            for (int i : keys)
                equipCardCellList[static_cast<size_t>(i)]->SetSiblingIndex(sibling++);
        }
}

}  // namespace game
