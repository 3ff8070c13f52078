// The equipment pop-ups: the info pop-up (picture, level, fragments, stat table,
// trait list, level-up, reset, the way to the stage browser), the stat table the
// battle's piece info shares, the reset pop-up and the stage browser.
#include <algorithm>
#include <cmath>

#include "bag/specific_describe.h"
#include "bag/specific_manager.h"
#include "core/audio_manager.h"
#include "core/table_access.h"
#include "core/tool_manager.h"
#include "economy/money_manager.h"
#include "engine/motion/tween.h"
#include "menu/center_manager.h"
#include "menu/guide_manager.h"
#include "progression/equip_manager.h"
#include "progression/ui_paths.h"

namespace game {

namespace {

// A trait list entry with this text marks a slot without a trait; FillTraitList skips it.
const char* const kEmptySlot = "无";
const char* const kGainColor = "#3CFF00";
const char* const kValueColor = "#F036C4";
// The level a read-only pop-up shows, as long as the level maximum and the tables reach that far.
constexpr int32_t kReadOnlyLevel = 15;
// The index, counted from 0, at which the trait tables hold the unlock level and rarity of the
// double forms.
constexpr int32_t kDoubleSlot = 4;
// The two heights of the skin pop-up's background; the tall one is used when the trait cell of a
// double form is shown.
constexpr float kSkinTall = 1020, kSkinShort = 798;

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

// One decimal, written as the shortest decimal.
std::string R(float value) {
    return numfmt::FloatText(numfmt::GetFloatOne(value));
}

// Shows the current value and, in the gain colour, the step to the next one: 10 and 12.5 give "10
// +2.5". The difference is taken before it is brought to one decimal.
std::string WithGain(float value, float next) {
    return R(value) + " <color=" + kGainColor + ">+" + R(next - value) + "</color>";
}

// Both values are fractions, so 0.25 and 0.5 read "25% +25%": the gain is in percentage points,
// not relative to the current value.
std::string PercentWithGain(float value, float next) {
    return R(value * 100) + "% <color=" + kGainColor + ">+" + R((next - value) * 100) + "%</color>";
}

// "[n]" becomes the n-th number, x 100 for a number of type 2, wrapped in colour tags
// when color is not empty.
std::string FillNumbers(const std::string& describe, const std::vector<int32_t>& types,
                        const std::vector<float>& params, const std::string& color) {
    std::vector<std::string> shown;
    // A number needs both a type and a value, so the loop ends with the shorter list. A value of
    // 0.25 with type 2 becomes 25; no percent sign is added here.
    for (size_t k = 0; k < types.size() && k < params.size(); ++k) {
        float v = types[k] == 2 ? params[k] * 100 : params[k];
        std::string text = numfmt::FloatText(v);
        shown.push_back(color.empty() ? text : "<color=" + color + ">" + text + "</color>");
    }
    // Too few values are logged once per message, and the text is still filled with those there
    // are.
    if (params.size() < types.size()) uipath::LogOnce("特性参数不足: " + describe);
    return FillDescribeValues(describe, shown);
}

}  // namespace

// Keeps the level within the columns of the first row of baseHpList and within equipMaxLevel. With
// 12 columns and a maximum of 20 the result is 12; with at least 15 of both it is 15.
int32_t EquipManager::ReadOnlyLevel() const {
    const auto columns = static_cast<int32_t>(TableAt(baseHpList, 0, "baseHpList").size());
    if (equipMaxLevel >= kReadOnlyLevel && columns >= kReadOnlyLevel) return kReadOnlyLevel;
    return std::min(columns, equipMaxLevel);
}

// Fills the stat rows for two uses. With mergeLevel 0 it shows the numbers of equipLevel, with the
// gain of the next level where there is one to reach; with mergeLevel above 0 it shows the numbers
// after that merge stage's factors, without gains. hasUnlock changes only the row backgrounds.
void EquipManager::UpdateEquipInfoGrid(int32_t equipLevel, int32_t equipIndex,
                                       engine::GameObject* infoGrid, bool hasUnlock,
                                       int32_t mergeLevel) {
    if (!infoGrid) return uipath::LogOnce("装备属性表不存在");
    if (!InTable(nameList.size(), equipIndex)) return LogMissingEntry("nameList", equipIndex);
    // Level 0 shows the numbers of level 1. Columns count from 0, so level 3 reads its value in
    // column 2 and the next level's in column 3, which is why level itself serves as the column of
    // next.
    const int32_t level = equipLevel == 0 ? 1 : equipLevel;
    const int64_t e = level - 1, i = equipIndex;
    auto at = [i, e](const List<List<float>>& list, int64_t column, const char* table) {
        return TableAt(TableAt(list, i, table), column, table);
    };
    // row does double duty: it names the grid's child to write to and is the table name passed to
    // the lookups, so it has to match the node in the scene.
    struct Stat {
        const char* row;
        const List<List<float>>* perLevel;  // null for the one-number stats
        const List<List<float>>* stage;     // the merge-stage factors, null for none
        float value = 0, next = 0;
    };
    Stat atk{"攻击", &baseAtkList, &mergeAtkList}, hp{"血量", &baseHpList, &mergeHpList},
        shield{"护盾", &baseShieldList, &mergeShieldList},
        hpConst{"回血固定", &baseHpReviveConstList, &mergeHpReviveConstList},
        hpPercent{"回血百分比", &baseHpRevivePercentList, &mergeHpRevivePercentList},
        shieldConst{"回盾固定", &baseShieldReviveConstList, &mergeShieldReviveConstList},
        shieldPercent{"回盾百分比", &baseShieldRevivePercentList, &mergeShieldRevivePercentList};
    Stat* perLevel[] = {&atk, &hp, &shield, &hpConst, &hpPercent, &shieldConst, &shieldPercent};
    for (Stat* s : perLevel) {
        s->value = at(*s->perLevel, e, s->row);
        s->next = at(*s->perLevel, level, s->row);
    }
    float cd = TableAt(baseCdList, i, "baseCdList");
    float gold = TableAt(baseGoldList, i, "baseGoldList");
    // Merge stages count from 1 and their factors from 0: a base of 10 with a first factor of 2
    // shows 20 at stage 1. next stays unmultiplied, which does not matter because no gain is shown
    // in this case. Crit, range and radius, read below, have no stage factor.
    if (mergeLevel > 0) {
        const int64_t m = mergeLevel - 1;
        for (Stat* s : perLevel) s->value *= at(*s->stage, m, s->row);
        cd *= at(mergeCdList, m, "mergeCdList");
        gold *= at(mergeGoldList, m, "mergeGoldList");
    }
    const float crit = TableAt(baseCritList, i, "baseCritList");
    const float range = TableAt(baseDistanceList, i, "baseDistanceList");
    const float radius = TableAt(baseAtkRandomList, i, "baseAtkRandomList");

    // Rows start hidden, so one left over from another piece does not stay on when its stat is
    // zero for this one; write turns the needed rows back on.
    for (engine::GameObject* row : infoGrid->children()) {
        row->SetActive(false);
        uipath::Show(row, "bg", hasUnlock);
        uipath::Show(row, "blackBg", !hasUnlock);
    }
    // A stat whose row the grid lacks is passed over, so the same code serves grids with different
    // sets of rows.
    auto write = [infoGrid](const std::string& row, bool shown, const std::string& text) {
        engine::GameObject* node = uipath::At(infoGrid, row);
        if (!node || !shown) return;
        node->SetActive(true);
        uipath::SetText(node, "content", text);
    };
    write("目标", true, GetAimType(equipIndex));
    write("冷却", true, R(cd) + "s");
    write("暴击", crit > 0, R(crit * 100) + "%");
    write("射程", range > 0, R(range));
    write("伤害半径", radius > 0, R(radius) + "m");
    write("金币", gold > 0 && mergeLevel > 0, R(gold));
    // Gains appear from level 1 up to one below the maximum: with a maximum of 20, level 19 shows
    // a gain and level 20 only its value. A piece at level 0 shows level 1's values as they are.
    const bool plain = mergeLevel > 0 || equipLevel == 0 || equipLevel >= equipMaxLevel;
    for (Stat* s : perLevel) {
        const bool percent = s == &hpPercent || s == &shieldPercent;
        std::string text =
            plain ? (percent ? R(s->value * 100) + "%" : R(s->value))
                  : (percent ? PercentWithGain(s->value, s->next) : WithGain(s->value, s->next));
        write(s->row, s->value > 0, text);
    }
}

void EquipManager::OpenEquipInfoPop(const std::string& equipName, bool isNationMatch) {
    if (!equipInfoPop) return uipath::LogOnce("界面缺少节点: Pop/equipInfoPop");
    if (!IsCatalogueName(equipName)) return (void)GetEquipIndex(equipName);
    // Name and mode are stored because FillEquipInfoPop takes no arguments: the refills after an
    // upgrade or a reset read them from here.
    infoPopEquip_ = equipName;
    infoPopReadOnly_ = isNationMatch;
    CenterManager::Instance()->OpenPop(
        equipInfoPop.get(), [] { GuideManager::Instance()->EquipInfoPopClosed(); }, false);
    FillEquipInfoPop();
}

// Redraws the whole pop-up from the current level, fragments and gold, so it can be called again
// after any of them changes. Before the first opening infoPopEquip_ is empty and nothing happens.
void EquipManager::FillEquipInfoPop() {
    engine::GameObject* content = uipath::At(equipInfoPop.get(), "content");
    if (!content || infoPopEquip_.empty()) return;
    const std::string name = infoPopEquip_;
    const bool readOnly = infoPopReadOnly_;
    const int32_t index = GetEquipIndex(name);
    // The read-only view shows the piece as unlocked at ReadOnlyLevel, whatever the player has
    // reached; the fragment count below is still the player's own.
    const int32_t level = readOnly ? ReadOnlyLevel() : GetEquipLevel(name);
    const bool unlocked = readOnly || IsUnlocked(name);
    const int32_t q = GetEquipRate(name);
    const int32_t held = GetEquipFragCount(name);
    const int32_t need = GetUNeedFragCount(level, q);
    const int32_t price = GetUpgradePrice(level, q);
    const int32_t u = TableAt(unlockParamList, index, "unlockParamList");
    const int32_t shape = TableAt(shapeList, index, "shapeList");

    engine::GameObject* card = uipath::At(content, "equipCardCell");
    engine::GameObject* body = uipath::At(card, "normalBg");
    // The tag is for pieces with double forms. Its first child is the open mark and its second the
    // closed one; with fewer than two children only the tag itself is switched.
    if (engine::GameObject* tag = uipath::At(body, "doubleTag")) {
        bool open = level >= TableAt(specificUnlockLevel, kDoubleSlot, "specificUnlockLevel");
        tag->SetActive(CheckHasDoubleEquip(index));
        if (tag->childCount() >= 2) {
            tag->child(0)->SetActive(open);
            tag->child(1)->SetActive(!open);
        }
    }
    uipath::Show(content, "bg", unlocked);
    uipath::Show(content, "blackBg", !unlocked);
    uipath::Show(content, "resetBtn", unlocked);
    uipath::SetText(content, "title", name);
    // Rarities and shapes count from 1 and the sprite lists from 0, hence q - 1 here and shape - 1
    // below.
    uipath::SetSprite(body, "", uipath::SpriteOf(cardRateBgSprite, q - 1, "cardRateBgSprite"));
    uipath::SetSprite(body, "blackBg",
                      uipath::SpriteOf(cardRateBgBlackSprite, q - 1, "cardRateBgBlackSprite"));
    // This goes by level and not by unlocked: an unlocked piece still at level 0 has the dark
    // card, but its normal picture and the text "已解锁".
    uipath::Show(body, "blackBg", level <= 0);
    if (!unlocked) {
        uipath::SetSprite(body, "target", uipath::SpriteOf(spriteListLv0, index, "spriteListLv0"));
        uipath::SetText(body, "level", "未解锁");
    } else {
        // The read-only view asks for stage 4 in form 0, the highest stage before the double
        // forms; otherwise the one-argument lookup picks the picture.
        uipath::SetSprite(body, "target",
                          readOnly ? GetEquipUISprite(name, 4, 0) : GetEquipUISprite(name));
        uipath::SetText(body, "level", level <= 0 ? "已解锁" : "等级 " + std::to_string(level));
    }
    uipath::Show(card, "fill", held < need);
    // A need of 0 counts as full, which also avoids dividing by zero. With 3 fragments of 12 the
    // bar stands at 0.25; once enough are held, the bar is hidden by the line above.
    uipath::SetFill(card, "fill",
                    need > 0 ? static_cast<float>(held) / static_cast<float>(need) : 1.f);
    uipath::Show(card, "frag", unlocked && held < need);
    uipath::Show(card, "fragBlack", !unlocked);
    uipath::Show(card, "finish", unlocked && held >= need);
    // The arrow goes by fragments and level only, so it can bounce while the gold is still short.
    BounceArrow(uipath::At(card, "finish/arrow"), held >= need && level < equipMaxLevel);
    uipath::SetText(card, "percent", std::to_string(held) + "/" + std::to_string(need));
    uipath::Show(card, "lockGo", !unlocked);
    uipath::SetSprite(card, "shape",
                      level <= 0 ? uipath::SpriteOf(blackShapeSprite, shape - 1, "blackShapeSprite")
                                 : uipath::SpriteOf(shapeSprite, shape - 1, "shapeSprite"),
                      true);

    uipath::Show(content, "showBtn", unlocked);
    uipath::Bind(content, "showBtn", [this, name] {
        Click();
        OpenMergeSkinPop(name, 0);
    });
    // Merge level 0 asks for the table with the gains of the next level.
    UpdateEquipInfoGrid(level, index, uipath::At(content, "infoGrid"), unlocked, 0);
    FillTraitList(uipath::At(content, "scroll/view/grid"), index, level);

    uipath::Bind(content, "upgradeBtn", [this] { OnUpgradeClick(); });
    uipath::Bind(content, "resetBtn", [this, name] {
        // The refill runs after a watched ad, so it finds the manager anew.
        if (CheckCanResetEquip(name))
            OpenResetPop(name, [] { EquipManager::Instance()->FillEquipInfoPop(); });
    });
    uipath::SetText(content, "upgradeBtn/price", std::to_string(price));
    // This decides the button's look only. The click is bound either way, and UpgradeEquipWithCost
    // settles whether the upgrade happens.
    const bool affordable =
        held >= need && MoneyManager::Instance()->goldCount >= static_cast<float>(price);
    uipath::Show(content, "upgradeBtn/bg", affordable);
    uipath::Show(content, "upgradeBtn/blackBg", !affordable);
    uipath::Show(content, "upgradeBtn", unlocked);
    uipath::Show(content, "unlockText", !unlocked);
    // An unlock value of -1 stands for an event, 0 for a piece open already and a positive number
    // for the chapter to pass: 3 gives "通过章节3解锁". The text is visible only while the piece is
    // locked.
    uipath::SetText(content, "unlockText",
                    u == -1  ? "活动解锁"
                    : u == 0 ? "已解锁"
                             : "通过章节" + std::to_string(u) + "解锁");
    uipath::Show(content, "maxBtn", level >= equipMaxLevel);
    // This has to follow the lines above, which show the upgrade and reset buttons for an unlocked
    // piece and the read-only view counts as unlocked; placed earlier, it would be undone.
    if (readOnly) {
        for (const char* hidden : {"upgradeBtn", "resetBtn", "maxBtn", "unlockText"})
            uipath::Show(content, hidden, false);
    }
    // Replaces the choice made for bg near the top: the read-only view hides it and uses bg2
    // instead.
    uipath::Show(content, "bg", readOnly ? false : unlocked);
    uipath::Show(content, "bg2", readOnly);
}

// Packs the traits into the grid's cells without gaps while their data stays tied to the slot. For
// the slots A, "无", B the first two cells are used, and B in the second cell reads its level,
// rarity and numbers at index 2. Unused cells stay hidden.
void EquipManager::FillTraitList(engine::GameObject* grid, int32_t index, int32_t level) {
    if (!grid) return;
    for (engine::GameObject* child : grid->children()) child->SetActive(false);
    const NameList& slots = TableAt(specificList, index, "specificList");
    const SpecificManager* traits = SpecificManager::Instance();
    const auto& rewardBgs = MoneyManager::Instance()->rewardBgSpriteArr;
    size_t shown = 0;
    // At most nine slots are read, even from a longer list.
    for (size_t slot = 0; slot < slots.size() && slot < 9; ++slot) {
        const std::string& trait = slots[slot];
        if (trait == kEmptySlot) continue;
        engine::GameObject* cell = grid->child(shown++);
        if (!cell) {
            uipath::LogOnce("装备特性列表格子不足: " + grid->Path());
            return;
        }
        // Unlock level, rarity and numbers go with the slot, so an empty slot in the
        // middle shifts none of them.
        const auto k = static_cast<int64_t>(slot);
        const int32_t v = TableAt(specificUnlockLevel, k, "specificUnlockLevel");
        const int32_t r =
            TableAt(TableAt(specificRateList, index, "specificRateList"), k, "specificRateList");
        const auto& params =
            TableAt(TableAt(specificParamList, index, "specificParamList"), k, "specificParamList");
        const std::string describe = traits->GetSpecificDescribe(trait);
        const auto types = traits->GetSpecificParamType(trait);
        // A trait opens at its unlock level itself: with v at 5 it is closed at level 4 and open
        // at level 5.
        const bool open = level >= v;
        cell->SetActive(true);
        uipath::Show(cell, "bg", open);
        uipath::Show(cell, "blackBg", !open);
        // A closed trait still tells what it does: the text is filled in the same way, but with an
        // empty colour, so its numbers carry no tags of their own, and the unlock level stands in
        // front.
        if (!open) {
            uipath::SetSprite(cell, "rateBg", specificBlackSprite);
            uipath::SetSprite(cell, "rateBg/target", traits->GetSpecificBlackSprite(trait));
            uipath::SetText(cell, "content",
                            "<color=#AFFCFF>Lv." + std::to_string(v) + " 解锁：</color>" +
                                FillNumbers(describe, types, params, ""));
        } else {
            uipath::SetSprite(cell, "rateBg",
                              uipath::SpriteOf(rewardBgs, r - 1, "rewardBgSpriteArr"));
            uipath::SetSprite(cell, "rateBg/target", traits->GetSpecificSprite(trait));
            uipath::SetText(cell, "content", FillNumbers(describe, types, params, kValueColor));
        }
    }
}

void EquipManager::OnUpgradeClick() {
    engine::GameObject* content = uipath::At(equipInfoPop.get(), "content");
    if (engine::GameObject* btn = uipath::At(content, "upgradeBtn")) {
        // Back to full size first, so that the click animation does not start from a scale an
        // earlier click left behind.
        btn->transform().SetLocalScale({1, 1, 1});
        ToolManager::ScaleTransOnClick(btn);
    }
    // With any other outcome the pop-up stays as it is: no refill and no effect.
    if (UpgradeEquipWithCost(infoPopEquip_) != UpgradeOutcome::Upgraded) return;
    FillEquipInfoPop();
    if (upgradePs && content) {
        // Each upgrade gets its own copy of the effect under content, switched on explicitly and
        // destroyed after 2 seconds, so quick upgrades can overlap.
        engine::GameObject* effect = engine::Instantiate(upgradePs.get(), content);
        effect->SetActive(true);
        engine::Destroy(effect, 2);
    } else {
        uipath::LogOnce("装备界面缺少升级特效 upgradePs");
    }
}

// Shows the piece before and after a reset together with the refund. resetAction runs after the
// reset and may be empty.
void EquipManager::OpenResetPop(const std::string& equipName, std::function<void()> resetAction) {
    if (!equipResetPop) return uipath::LogOnce("界面缺少节点: Pop/equipResetPop");
    CenterManager::Instance()->OpenPop(equipResetPop.get(), nullptr, false);
    engine::GameObject* content = uipath::At(equipResetPop.get(), "content");
    engine::GameObject* adBtn = uipath::At(content, "adBtn");
    if (adBtn) MoneyManager::Instance()->RefreshAdIcon(adBtn, false);
    // Worked out once at opening: the amounts shown are the same ones the button hands to
    // ResetEquipByAd.
    const ResetRefund refund = GetResetRefund(equipName);
    const int32_t index = GetEquipIndex(equipName), q = GetEquipRate(equipName);
    const int32_t shape = TableAt(shapeList, index, "shapeList");
    // The two cards share frame, name, picture and shape; only their level texts differ, and these
    // are written after the loop.
    for (const char* cellPath : {"cell/curCell", "cell/nextCell"}) {
        engine::GameObject* cell = uipath::At(content, cellPath);
        uipath::SetSprite(cell, "normalBg",
                          uipath::SpriteOf(cardRateBgSprite, q - 1, "cardRateBgSprite"));
        uipath::SetText(cell, "normalBg/name", equipName);
        uipath::SetSprite(cell, "normalBg/target", GetEquipUISprite(equipName));
        uipath::SetSprite(cell, "shape", uipath::SpriteOf(shapeSprite, shape - 1, "shapeSprite"),
                          true);
    }
    uipath::SetText(content, "cell/curCell/normalBg/level",
                    "等级" + std::to_string(GetEquipLevel(equipName)));
    uipath::SetText(content, "cell/nextCell/normalBg/level", "等级1");
    MoneyManager* money = MoneyManager::Instance();
    // The key picks the reward's picture and background. A key that contains "[碎片]" also turns on
    // the cell's fragment mark, so the gold cell stays without it.
    const struct {
        const char* path;
        std::string key;
        int32_t amount;
    } refunds[] = {{"result/gold", "金币", refund.gold},
                   {"result/frag", equipName + "[碎片]", refund.frag}};
    for (const auto& r : refunds) {
        engine::GameObject* cell = uipath::At(content, r.path);
        uipath::SetSprite(cell, "target", money->GetRewardSprite(r.key));
        uipath::SetSprite(cell, "bg", money->GetRewardSpriteBg(r.key));
        uipath::SetText(cell, "count", "x" + std::to_string(r.amount));
        uipath::Show(cell, "frag", r.key.find("[碎片]") != std::string::npos);
    }
    // Name, refund and action are captured as copies, because the click comes after this method
    // has returned. This pop-up is closed before resetAction runs.
    uipath::Bind(content, "adBtn", [this, equipName, refund, resetAction] {
        ResetEquipByAd(equipName, refund, [resetAction] {
            EquipManager* equip = EquipManager::Instance();
            if (equip->equipResetPop) equip->equipResetPop->SetActive(false);
            if (resetAction) resetAction();
        });
    });
}

// doubleIndex 0 opens at the merge stage that goes with the piece's level; 1 and 2 open at the two
// double forms, which are stages 5 and 6. The choice is kept in skinView_, from which DrawSkinPop
// draws.
void EquipManager::OpenMergeSkinPop(const std::string& equipName, int32_t doubleIndex) {
    if (!equipSkinPop) return uipath::LogOnce("界面缺少节点: Pop/equipSkinPop");
    if (!IsCatalogueName(equipName)) return (void)GetEquipIndex(equipName);
    CenterManager::Instance()->OpenPop(equipSkinPop.get(), nullptr, false);
    const int32_t index = GetEquipIndex(equipName);
    skinView_.name = equipName;
    skinView_.highest = CheckHasDoubleEquip(index) ? 6 : 4;
    // The list is indexed by the level itself, not by level - 1, so its first entry serves level
    // 0.
    skinView_.stage = TableAt(showByLevelList, GetEquipLevel(equipName), "showByLevelList");
    if (doubleIndex == 1) skinView_.stage = 5;
    if (doubleIndex == 2) skinView_.stage = 6;
    // Keeps a request within what the piece has: doubleIndex 2 on a piece without double forms
    // sets stage 6 and ends at 4.
    skinView_.stage = std::clamp(skinView_.stage, 1, skinView_.highest);
    engine::GameObject* content = uipath::At(equipSkinPop.get(), "content");
    uipath::SetText(content, "title", equipName);
    uipath::Show(content, "specificCell", false);
    // The arrows only move the stored stage and redraw. The limits here hold the stage in range
    // even if a click arrives at an end, where DrawSkinPop hides the arrow.
    uipath::Bind(content, "leftBtn", [this] {
        Click();
        skinView_.stage = std::max(skinView_.stage - 1, 1);
        DrawSkinPop();
    });
    uipath::Bind(content, "rightBtn", [this] {
        Click();
        skinView_.stage = std::min(skinView_.stage + 1, skinView_.highest);
        DrawSkinPop();
    });
    DrawSkinPop();
}

void EquipManager::DrawSkinPop() {
    engine::GameObject* content = uipath::At(equipSkinPop.get(), "content");
    if (!content) return;
    const std::string& name = skinView_.name;
    const int32_t index = GetEquipIndex(name);
    const int32_t stage = skinView_.stage;
    // Stages 1 to 4 are form 0, the piece itself; stage 5 is form 1 and stage 6 is form 2.
    const int32_t form = stage < 5 ? 0 : stage - 4;
    // Both double forms belong to the fifth merge stage, so stage 6 is also written as 5.
    uipath::SetText(content, "level", "合成 " + std::to_string(std::min(stage, 5)) + " 阶");
    uipath::SetSprite(content, "target", GetEquipUISprite(name, stage, form));
    // A double form has a name of its own, which is also the key to its trait's picture and
    // description below.
    const std::string formName = form == 0 ? name : GetDoubleSpName(index, form);
    uipath::SetText(content, "title", formName);
    // Form 0 takes the piece's single element; a double form takes its own from the piece's row,
    // where form 1 is entry 0.
    const int32_t element =
        form == 0 ? TableAt(elementList, index, "elementList")
                  : TableAt(TableAt(doubleEquipElementList, index, "doubleEquipElementList"),
                            form - 1, "doubleEquipElementList");
    uipath::SetSprite(content, "element/target", GetElementSprite(element));

    uipath::Show(content, "specificCell", form != 0);
    if (engine::GameObject* bg = uipath::At(content, "bg")) {
        // The current height tells which size is on, with a tolerance of 1. A tween starts only if
        // the form needs the other size: going from stage 2 to 3 at height 798 starts none, while
        // going from 4 to 5 grows it to 1020.
        const float h = uipath::Height(bg);
        const float w = bg->transform().rectSize().x;
        if (std::fabs(h - kSkinTall) <= 1 && form == 0)
            engine::Tween::RectSize(bg, {w, kSkinShort}, 0.2f);
        else if (std::fabs(h - kSkinShort) <= 1 && form != 0)
            engine::Tween::RectSize(bg, {w, kSkinTall}, 0.2f);
    }
    // Both double forms take their rarity from the same slot, while the numbers in the text come
    // from the form's own row, form - 1.
    if (form != 0) {
        const SpecificManager* traits = SpecificManager::Instance();
        const int32_t rate = TableAt(TableAt(specificRateList, index, "specificRateList"),
                                     kDoubleSlot, "specificRateList");
        engine::GameObject* cell = uipath::At(content, "specificCell");
        uipath::SetSprite(cell, "rateBg",
                          uipath::SpriteOf(MoneyManager::Instance()->rewardBgSpriteArr, rate - 1,
                                           "rewardBgSpriteArr"));
        uipath::SetSprite(cell, "rateBg/target", traits->GetSpecificSprite(formName));
        uipath::SetText(
            cell, "content",
            FillNumbers(traits->GetSpecificDescribe(formName),
                        traits->GetSpecificParamType(formName),
                        TableAt(TableAt(doubleEquipParamList, index, "doubleEquipParamList"),
                                form - 1, "doubleEquipParamList"),
                        kValueColor));
    }
    // The right arrow disappears at stage 4 for a piece without double forms and at stage 6 for
    // one with them.
    uipath::Show(content, "leftBtn", stage > 1);
    uipath::Show(content, "rightBtn", stage < skinView_.highest);
}

}  // namespace game
