// The role pop-up: one role with its picture and figure, quality-coloured frame,
// level, stars, bonuses and base trait, and two tabs: the level tab (level traits,
// meat and ad level-up, the way to the awakening) and the awakening tab (star
// traits, fragment awakening, fragment ad); a locked role shows its unlock progress.
#include <algorithm>
#include <cmath>

#include "core/audio_manager.h"
#include "core/table_access.h"
#include "core/tool_manager.h"
#include "economy/money_manager.h"
#include "engine/motion/skeleton_animation.h"
#include "engine/motion/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "progression/role_manager.h"
#include "progression/ui_paths.h"

namespace game {

namespace {

// The tab numbers accepted by UpdateRolePop: kLevelTab shows the node shengjiTab and kStarTab the
// node juexingTab. Other callers of UpdateRolePop pass the same numbers, so the values must stay
// in step with its declaration.
constexpr int32_t kLevelTab = 0, kStarTab = 1;
constexpr float kFadeSeconds = 0.3f;
const char* const kOpenColor = "#3CFF00";

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

void Clear(engine::GameObject* grid) {
    ToolManager::ClearChildImmediate(grid);
}

// Exactly `total` active children: extra ones hidden, missing ones copied from the first.
void ShowExactly(engine::GameObject* row, size_t total) {
    // An empty row is left empty, whatever the total, because child(0) is the template for the
    // copies made below.
    if (!row || row->childCount() == 0) return;
    while (row->childCount() < total) engine::Instantiate(row->child(0), row);
    // Surplus children are hidden rather than destroyed, so a row never shrinks: after a role with
    // 8 stars, one with 5 leaves 3 hidden icons. Code that walks such a row must therefore bound
    // itself by the wanted count, not by childCount().
    for (size_t k = 0; k < row->childCount(); ++k) row->child(k)->SetActive(k < total);
}

}  // namespace

// A row of star icons for a star count from the workbook: a count beyond any real
// role is a configuration fault, logged, and drawn at the cap.
size_t StarRowLength(int32_t maxStar) {
    // The cap bounds how many icons ShowExactly may instantiate. The clamp also turns a negative
    // count into 0 before the cast, which would otherwise wrap to a huge size_t: -1 gives 0, 40
    // gives 32.
    constexpr int32_t kCap = 32;
    if (maxStar > kCap) uipath::LogOnce("角色最大星级超出范围: " + std::to_string(maxStar));
    return static_cast<size_t>(std::clamp(maxStar, 0, kCap));
}

namespace {

// A need of zero or less counts as fully met, which also avoids dividing by zero. The result is
// not clamped: 3 of 10 gives 0.3, but 15 of 10 gives 1.5.
float Ratio(int32_t have, int32_t need) {
    return need > 0 ? static_cast<float>(have) / static_cast<float>(need) : 1.f;
}

void SetTraitText(engine::GameObject* cell, const std::string& text, engine::Color color,
                  const std::vector<engine::Material>& materials, int32_t material) {
    engine::Text* label = uipath::TextAt(cell, "content");
    if (!label) return;
    label->SetText(text);
    label->color = color;
    // A material index outside the preset list leaves the label with the material it already had;
    // text and colour are still applied.
    if (InTable(materials.size(), material))
        label->material = materials[static_cast<size_t>(material)];
}

// An effect copied under parent at a local position, removed after life seconds.
engine::GameObject* EffectAt(const std::vector<engine::Ref<engine::GameObject>>& effects,
                             size_t which, engine::GameObject* parent, engine::Vec3 localPos,
                             float life) {
    // An index past the end of the list and an empty slot are handled alike: logged, with null
    // returned. A caller that goes on to adjust the copy has to test the result first, as the star
    // flash in PlayJuexingAnima does.
    engine::GameObject* tmpl = which < effects.size() ? effects[which].get() : nullptr;
    if (!tmpl || !parent) {
        uipath::LogOnce("角色界面缺少特效: spPsArr[" + std::to_string(which) + "]");
        return nullptr;
    }
    engine::GameObject* copy = engine::Instantiate(tmpl, parent);
    // The copy is activated explicitly, so a template kept inactive in the scene still gives a
    // visible effect.
    copy->SetActive(true);
    copy->transform().SetLocalPosition(localPos);
    // Removal is scheduled here, so a caller may reposition or scale the copy at once but must not
    // hold on to the pointer beyond life seconds.
    engine::Destroy(copy, life);
    return copy;
}

}  // namespace

// Null while rolePop is unset. Delayed callbacks call this again when they fire instead of keeping
// the pointer from when they were scheduled.
engine::GameObject* RoleManager::PopContent() const {
    return rolePop ? rolePop->Find("content") : nullptr;
}

void RoleManager::OpenRolePop(int32_t index) {
    if (!rolePop) return uipath::LogOnce("界面缺少节点: Pop/rolePop");
    ToolManager::Instance()->HideBlack(nullptr, kFadeSeconds);
    // The pop-up must be active before the redraw, because UpdateRolePop returns without drawing
    // anything when rolePop is inactive.
    rolePop->SetActive(true);
    UpdateRolePop(index, kLevelTab, true);
    uipath::Bind(rolePop.get(), "content/returnBtn", [this] {
        Click();
        ToolManager::Instance()->HideBlack(nullptr, kFadeSeconds);
        if (rolePop) rolePop->SetActive(false);
        // The role tab is redrawn on closing so that its cards pick up any level, star or unlock
        // gained while the pop-up was open.
        UpdateRoleTab();
    });
}

// Redraws the whole pop-up from the current progress: it first reads every number and flag once,
// then fills the header, frames, chosen tab, red dots and buttons from them. Pass init as true
// whenever the role changes, since the trait cells are created for one role's slot count and later
// calls merely refill them.
void RoleManager::UpdateRolePop(int32_t index, int32_t tabIndex, bool init) {
    engine::GameObject* content = PopContent();
    // A non-null content implies that rolePop is set, so the dereference on the right of the || is
    // valid.
    if (!content || !rolePop->activeSelf()) return;
    // This check guards more than the next line: FillStarTab later indexes roleNameList with the
    // same index and no check of its own.
    if (!InTable(roleNameList.size(), index)) return LogMissingEntry("roleNameList", index);
    const std::string name = roleNameList[static_cast<size_t>(index)];
    const int32_t q = TableAt(roleRateList, index, "roleRateList");
    const int32_t level = GetRoleLevel(name), star = GetRoleStar(name);
    const bool unlocked = IsRoleUnlocked(name);
    const int32_t cap = GetRoleMaxLevel(name, star);
    // There are two level caps: one for the stars held now and one for the role overall. With a
    // level of 20, a cap of 20 at the present star and 50 overall, hasMaxLvOnStar is true and
    // hasMaxLv false, so the pop-up offers the way to the awakening instead of the meat level-up.
    const bool hasMaxLvOnStar = level >= cap;
    const bool hasMaxLv = level >= GetRoleMaxLevel(name);
    const bool hasMaxStar = star >= GetRoleMaxStar(name);
    const int32_t remainLevelAd = levelAdMaxCount - roleLevelAdCount;
    const int32_t remainStarAd = starAdMaxCount - roleStarAdCount;
    const int32_t frags = GetRoleFragCount(name);
    const int32_t need = TableAt(unlockNeedFragList, index, "unlockNeedFragList");
    const int32_t meat = MoneyManager::Instance()->roleMeatCount;
    // Both prices are computed even at the top level or star. couldLevelUp and couldJuexing are
    // thus meaningful only together with the hasMax flags, which decide below whether the dots and
    // buttons show at all.
    const int32_t meatPrice = GetShengjiPrice(index, level);
    const int32_t starPrice = GetJuexingPrice(index, star);
    const bool couldUnlock = !unlocked && frags >= need;
    const bool couldLevelUp = meat >= meatPrice;
    const bool couldJuexing = frags >= starPrice;
    // This call creates the role's claim entry if there is none, so drawing the pop-up can change
    // saved state.
    const int32_t freeLeft = GetRoleRemainFreeFragCount(name);
    // Qualities count from 1 and the sprite lists from 0, hence q - 1: a role of quality 3 takes
    // entry 2. The explicit reference return type avoids copying the string.
    auto sprite = [q](const NameList& list, const char* field) -> const std::string& {
        return uipath::SpriteOf(list, q - 1, field);
    };

    // Stars: one per possible star, the held ones lit.
    const size_t maxStar = StarRowLength(GetRoleMaxStar(name));
    ShowExactly(uipath::At(content, "star/bg"), maxStar);
    if (engine::GameObject* fill = uipath::At(content, "star/fill")) {
        ShowExactly(fill, maxStar);
        // Unlit stars are made transparent, not inactive, so each keeps its place in the row. With
        // 3 of 5 stars, children 0 to 2 get alpha 1 and children 3 and 4 alpha 0. PlayJuexingAnima
        // relies on child k being star k + 1.
        for (size_t k = 0; k < fill->childCount() && k < maxStar; ++k)
            if (auto* image = fill->child(k)->GetComponent<engine::Image>())
                image->color = {1, 1, 1, static_cast<int32_t>(k) < star ? 1.f : 0.f};
    }

    uipath::SetSprite(content, "roleTarget/target",
                      uipath::SpriteOf(roleSprites, index, "roleSprites"));
    // The figures are matched by node name, which must equal the role name exactly. Every child is
    // switched, so the figure of the role shown before is hidden in the same pass.
    if (engine::GameObject* figures = uipath::At(content, "roleTarget/roleAnimaUI")) {
        bool found = false;
        for (engine::GameObject* figure : figures->children()) {
            figure->SetActive(figure->name == name);
            found = found || figure->name == name;
        }
        if (!found) uipath::LogOnce("角色界面缺少角色动画: " + name);
    }
    uipath::SetText(content, "titleBg/title", name);
    // The level is shown against the cap for the stars held now, so the second number can rise
    // after an awakening.
    uipath::SetText(content, "levelBg/level",
                    "等级" + std::to_string(level) + "/" + std::to_string(cap));
    // Bonuses are fractions and are shown as percentages: 0.125 becomes 12.5 before it goes to
    // GetFloatOne.
    uipath::SetText(
        content, "baseInfo/hp/value",
        ToolManager::FloatText(ToolManager::GetFloatOne(100 * GetHpValue(index, level, star))) +
            "%");
    uipath::SetText(
        content, "baseInfo/atk/value",
        ToolManager::FloatText(ToolManager::GetFloatOne(100 * GetAtkValue(index, level, star))) +
            "%");

    // The button inside each tab leads to the other tab. Passing init as false keeps the existing
    // cells, since the role stays the same.
    uipath::Bind(content, "shengjiTab/tabBtn", [this, index] {
        Click();
        UpdateRolePop(index, kStarTab, false);
    });
    uipath::Bind(content, "juexingTab/tabBtn", [this, index] {
        Click();
        UpdateRolePop(index, kLevelTab, false);
    });

    const NameList& levelSlots = TableAt(levelSpList, index, "levelSpList");
    const NameList& starSlots = TableAt(starSpList, index, "starSpList");
    if (init) {
        engine::GameObject* levelCells = uipath::At(content, "shengjiTab/scroll/view/content");
        engine::GameObject* starCells = uipath::At(content, "juexingTab/scroll/view/content");
        // The old cells have to go immediately, not at the end of the frame: the Fill methods
        // called further down address cells by child index, and leftovers would take the places of
        // the new ones.
        Clear(levelCells);
        Clear(starCells);
        for (size_t k = 0; k < levelSlots.size() && shengjiCell && levelCells; ++k)
            engine::Instantiate(shengjiCell.get(), levelCells)->SetActive(true);
        // Slot 0 is the base trait, drawn in baseInfo, so the cells start from slot 1 and cell i
        // shows slot i + 1. Nine slots give eight cells.
        for (size_t k = 1; k < starSlots.size() && juexingCell && starCells; ++k)
            engine::Instantiate(juexingCell.get(), starCells)->SetActive(true);
    }

    // The base trait, star slot 0.
    const std::string& baseSp = TableAt(starSlots, 0, "starSpList");
    uipath::SetSprite(content, "baseInfo/sp/spCell",
                      sprite(popSprite_skillBg, "popSprite_skillBg"));
    uipath::SetSprite(content, "baseInfo/sp/spCell/target",
                      uipath::SpriteOf(roleBaseSpSprites, index, "roleBaseSpSprites"));
    uipath::SetText(content, "baseInfo/sp/spName", baseSp);
    uipath::SetText(
        content, "baseInfo/sp/spContent",
        GetSpecificDescribeWithParam(
            baseSp,
            TableAt(TableAt(starSpParamList, index, "starSpParamList"), 0, "starSpParamList"),
            "#F036C4"));

    // The outer background hangs directly under rolePop, not under content, so it is looked up
    // from there, unlike the other frames.
    uipath::SetSprite(rolePop.get(), "bg", sprite(popSprite_bg, "popSprite_bg"));
    uipath::SetSprite(content, "titleBg", sprite(popSprite_nameBg, "popSprite_nameBg"));
    uipath::SetSprite(content, "baseInfo/hp/bg",
                      sprite(popSprite_infoBgSmall, "popSprite_infoBgSmall"));
    uipath::SetSprite(content, "baseInfo/atk/bg",
                      sprite(popSprite_infoBgSmall, "popSprite_infoBgSmall"));
    uipath::SetSprite(content, "baseInfo/sp/bg",
                      sprite(popSprite_infoBgBig, "popSprite_infoBgBig"));
    // The search also returns an Image on the row itself. That one is skipped so that the row's
    // own background is not replaced by a star.
    if (engine::GameObject* starBg = uipath::At(content, "star/bg"))
        for (auto* image : starBg->GetComponentsInChildren<engine::Image>(true))
            if (image->gameObject() != starBg)
                image->sprite = sprite(popSprite_star, "popSprite_star");
    for (const char* tab : {"shengjiTab", "juexingTab"}) {
        engine::GameObject* panel = uipath::At(content, tab);
        uipath::SetSprite(panel, "bg", sprite(popSprite_spBg, "popSprite_spBg"));
        uipath::SetSprite(panel, "tabBtn", sprite(popSprite_spTab, "popSprite_spTab"));
        uipath::SetSprite(panel, "progress/bg",
                          sprite(popSprite_progressBg, "popSprite_progressBg"));
    }

    uipath::Show(content, "shengjiTab", tabIndex == kLevelTab);
    uipath::Show(content, "juexingTab", tabIndex == kStarTab);
    if (tabIndex == kLevelTab)
        FillLevelTab(index, level, hasMaxLv, hasMaxLvOnStar);
    else
        FillStarTab(index, star, hasMaxStar);

    // The dot needs the same conditions that make shengjiBtn both shown and clickable in the rows
    // below; keep the two in step, or the dot would point at a button that cannot be used.
    const bool levelDot = couldLevelUp && unlocked && !hasMaxLv && !hasMaxLvOnStar;
    const bool starDot = !hasMaxStar && couldJuexing;
    const bool unlockDot = !unlocked && couldUnlock;
    uipath::Show(content, "btnGrid/shengjiBtn/tip", levelDot);
    uipath::Show(content, "btnGrid/juexingBtn/tip", starDot);
    uipath::Show(content, "btnGrid/unlockBtn/tip", unlockDot);
    // Each tab button carries the dot of the tab it opens: the one inside juexingTab leads to the
    // level tab and so shows the level-up dot, while the one inside shengjiTab shows the awakening
    // dot.
    uipath::Show(content, "juexingTab/tabBtn/tip", levelDot || unlockDot);
    uipath::Show(content, "shengjiTab/tabBtn/tip", starDot);

    uipath::Show(content, "unlockProgress", !unlocked);
    if (!unlocked) {
        uipath::SetSprite(content, "unlockProgress/bg",
                          sprite(popSprite_progressBg, "popSprite_progressBg"));
        uipath::SetSprite(content, "unlockProgress/fill/rewardCell/target",
                          uipath::SpriteOf(roleSprites, index, "roleSprites"));
        uipath::SetSprite(content, "unlockProgress/fill/rewardCell/bg",
                          sprite(MoneyManager::Instance()->rewardBgSpriteArr, "rewardBgSpriteArr"));
        uipath::SetText(content, "unlockProgress/fill/percent",
                        std::to_string(frags) + "/" + std::to_string(need));
        uipath::SetFill(content, "unlockProgress/fill/fill", Ratio(frags, need));
    }

    engine::GameObject* buttons = uipath::At(content, "btnGrid");
    for (const char* ad : {"shengjiAdBtn", "juexingAdBtn"})
        if (engine::GameObject* btn = uipath::At(buttons, ad))
            MoneyManager::Instance()->RefreshAdIcon(btn, false);

    const bool levelTab = tabIndex == kLevelTab, starTab = tabIndex == kStarTab;
    // Keeps a button's visibility, clickability and action together, so that one loop applies all
    // three.
    struct Row {
        const char* button;
        bool shown, clickable;
        std::function<void()> action;
    };
    // On the level tab of an unlocked role, shengjiBtn and juexingGoBtn exclude each other through
    // hasMaxLvOnStar. A locked role gets unlockBtn and juexingAdBtn on either tab. The actions run
    // after this function has returned, so they capture by value; a reference to a local would
    // dangle.
    const Row rows[] = {
        {"unlockBtn", !unlocked, couldUnlock, [this, index] { UnlockRoleByFrag(index); }},
        {"shengjiBtn", levelTab && unlocked && !hasMaxLv && !hasMaxLvOnStar, couldLevelUp,
         [this, index] { UpgradeRoleByMeat(index); }},
        {"juexingGoBtn", levelTab && unlocked && !hasMaxLv && hasMaxLvOnStar, true,
         [this, index] {
             Click();
             UpdateRolePop(index, kStarTab, false);
         }},
        {"shengjiAdBtn", levelTab && unlocked && !hasMaxLv, remainLevelAd > 0,
         [this, index, remainLevelAd] { UpgradeRoleByAd(index, remainLevelAd); }},
        {"juexingBtn", starTab && unlocked && !hasMaxStar, couldJuexing,
         [this, index] { JuexingRoleByFrag(index); }},
        {"juexingAdBtn", !unlocked || (starTab && !hasMaxStar), freeLeft > 0 || remainStarAd > 0,
         [this, index, freeLeft] { GetRoleFragByAd(index, freeLeft); }},
    };
    for (const Row& row : rows) {
        uipath::Show(buttons, row.button, row.shown);
        uipath::SetInteractable(buttons, row.button, row.clickable);
        uipath::Bind(buttons, row.button, row.action);
    }

    uipath::SetText(buttons, "shengjiAdBtn/remain",
                    "剩余次数" + std::to_string(remainLevelAd) + "/" +
                        std::to_string(levelAdMaxCount) + "(所有英雄共用)");
    // The role's own free claims are used up first. While any are left the label shows those;
    // afterwards it switches to the ad count shared by all roles and says so.
    uipath::SetText(
        buttons, "juexingAdBtn/remain",
        freeLeft > 0 ? "剩余次数" + std::to_string(freeLeft) + "/" + std::to_string(starAdMaxCount)
                     : "剩余次数" + std::to_string(remainStarAd) + "/" +
                           std::to_string(starAdMaxCount) + "(所有英雄共用)");
}

// Refills the cells that UpdateRolePop created on init and creates none itself. The loop stops at
// the shorter of cells and slots, so a mismatch leaves cells untouched rather than reading past
// the table.
void RoleManager::FillLevelTab(int32_t index, int32_t level, bool hasMaxLv, bool hasMaxLvOnStar) {
    engine::GameObject* tab = uipath::At(PopContent(), "shengjiTab");
    const int32_t q = TableAt(roleRateList, index, "roleRateList");
    const NameList& slots = TableAt(levelSpList, index, "levelSpList");
    const auto& params = TableAt(levelSpParamList, index, "levelSpParamList");
    if (engine::GameObject* cells = uipath::At(tab, "scroll/view/content"))
        for (size_t k = 0; k < cells->childCount() && k < slots.size(); ++k) {
            engine::GameObject* cell = cells->child(k);
            // Slot k opens at level 10 * (k + 1): slot 0 at 10, slot 2 at 30. At level 25 the
            // first two are open and the third is locked.
            const int32_t opensAt = 10 * static_cast<int32_t>(k + 1);
            const bool open = level >= opensAt;
            std::string text = GetSpecificDescribeWithParam(
                slots[k], TableAt(params, static_cast<int64_t>(k), "levelSpParamList"), kOpenColor);
            uipath::SetText(cell, "bg/level", "等级:" + std::to_string(opensAt));
            uipath::SetSprite(cell, "bg",
                              uipath::SpriteOf(spLockBgSprite, open ? 0 : 1, "spLockBgSprite"));
            SetTraitText(cell, open ? "<b>" + text + "</b>" : text,
                         open ? popSprite_lockTextColorNormal
                              : TableAt(popSprite_lockTextColor, q - 1, "popSprite_lockTextColor"),
                         tmpMatPreset, open ? 0 : 1);
            uipath::Show(cell, "bg/lock", !open);
            if (!open)
                uipath::SetSprite(cell, "bg/lock",
                                  uipath::SpriteOf(popSprite_lock, q - 1, "popSprite_lock"));
        }
    // Exactly one of the three progress nodes is shown: finishMax at the overall cap, finish when
    // just the present star's cap is reached, and otherwise the meat count against the price.
    const bool finish = !hasMaxLv && hasMaxLvOnStar;
    uipath::SetText(tab, "progress/count",
                    std::to_string(MoneyManager::Instance()->roleMeatCount) + "/" +
                        std::to_string(GetShengjiPrice(index, level)));
    uipath::Show(tab, "progress/finish", finish);
    uipath::Show(tab, "progress/finishMax", hasMaxLv);
    uipath::Show(tab, "progress/count", !finish && !hasMaxLv);
}

void RoleManager::FillStarTab(int32_t index, int32_t star, bool hasMaxStar) {
    engine::GameObject* tab = uipath::At(PopContent(), "juexingTab");
    const int32_t q = TableAt(roleRateList, index, "roleRateList");
    const NameList& slots = TableAt(starSpList, index, "starSpList");
    const auto& params = TableAt(starSpParamList, index, "starSpParamList");
    if (engine::GameObject* cells = uipath::At(tab, "scroll/view/content"))
        for (size_t i = 0; i < cells->childCount() && i + 1 < slots.size(); ++i) {
            engine::GameObject* cell = cells->child(i);
            // Cell i opens with star i + 1, so with 3 stars cells 0 to 2 are open. The trait text
            // comes from slot i + 1 because slot 0 is the base trait.
            const bool open = static_cast<int32_t>(i) < star;
            std::string text = GetSpecificDescribeWithParam(
                slots[i + 1], TableAt(params, static_cast<int64_t>(i + 1), "starSpParamList"),
                kOpenColor);
            uipath::SetSprite(cell, "star/bg",
                              uipath::SpriteOf(spLockBgSprite, open ? 0 : 1, "spLockBgSprite"));
            engine::GameObject* fill = uipath::At(cell, "star/bg/fill");
            // The stars sit 22.5 units further right in a locked cell, the state in which the lock
            // icon is shown too.
            if (fill) fill->transform().SetLocalPosition({open ? 37.5f : 60.f, 0.5f, 0});
            SetTraitText(cell, open ? "<b>" + text + "</b>" : text,
                         open ? popSprite_lockTextColorNormal
                              : TableAt(popSprite_lockTextColor, q - 1, "popSprite_lockTextColor"),
                         tmpMatPreset, open ? 0 : 1);
            // Slots 1 to 3 share one width; from slot 4 each star widens the frame.
            const float width =
                i + 1 >= 4 ? 209 + 45.6f * static_cast<float>(static_cast<int32_t>(i) - 2) : 209.f;
            // Cells 0 to 2 get 209, cell 3 gets 209 + 45.6 = 254.6 and cell 4 gets 300.2. The
            // frame has to grow because cell i holds i + 1 star icons.
            uipath::SetWidth(uipath::At(cell, "star/bg"), width);
            uipath::Show(cell, "star/bg/lock", !open);
            if (!open)
                uipath::SetSprite(cell, "star/bg/lock",
                                  uipath::SpriteOf(popSprite_lock, q - 1, "popSprite_lock"));
            if (fill && fill->childCount() > 0) {
                while (fill->childCount() < i + 1) engine::Instantiate(fill->child(0), fill);
                // As in ShowExactly, extra icons are hidden, not removed. Open cells share one
                // star picture for all qualities; locked ones use the quality's own.
                for (size_t k = 0; k < fill->childCount(); ++k) {
                    engine::GameObject* icon = fill->child(k);
                    icon->SetActive(k < i + 1);
                    if (auto* image = icon->GetComponent<engine::Image>())
                        image->sprite =
                            open ? normalStarSprite
                                 : uipath::SpriteOf(popSprite_star, q - 1, "popSprite_star");
                }
            }
        }
    const int32_t frags = GetRoleFragCount(roleNameList[static_cast<size_t>(index)]);
    const int32_t price = GetJuexingPrice(index, star);
    uipath::SetText(tab, "progress/fill/percent",
                    std::to_string(frags) + "/" + std::to_string(price));
    uipath::SetFill(tab, "progress/fill/fill", Ratio(frags, price));
    uipath::SetSprite(tab, "progress/fill/rewardCell/target",
                      uipath::SpriteOf(roleSprites, index, "roleSprites"));
    uipath::SetSprite(
        tab, "progress/fill/rewardCell/bg",
        uipath::SpriteOf(MoneyManager::Instance()->rewardBgSpriteArr, q - 1, "rewardBgSpriteArr"));
    uipath::Show(tab, "progress/finish", hasMaxStar);
    uipath::Show(tab, "progress/fill", !hasMaxStar);
}

void RoleManager::PlayLevelUpEffect(bool punch) {
    engine::GameObject* content = PopContent();
    if (!content) return;
    if (punch)
        if (engine::GameObject* btn = uipath::At(content, "btnGrid/shengjiBtn")) {
            // The scale is reset first so that the punch starts from full size even if an earlier
            // one left the button part-way.
            btn->transform().SetLocalScale({1, 1, 1});
            ToolManager::ScaleTransOnClick(btn);
        }
    EffectAt(spPsArr, 1, uipath::At(content, "baseInfo/psPos"), {0, 0, 0}, 2);
}

// starBefore is the star count before the awakening, which is also the zero-based index of what
// was just gained: going from 2 to 3 stars, child 2 is both the third star icon and the newly
// opened trait cell.
void RoleManager::PlayJuexingAnima(int32_t index, int32_t starBefore) {
    engine::GameObject* content = PopContent();
    if (!content) return;
    if (engine::GameObject* btn = uipath::At(content, "btnGrid/juexingBtn")) {
        btn->transform().SetLocalScale({1, 1, 1});
        ToolManager::ScaleTransOnClick(btn);
    }
    engine::GameObject* cells = uipath::At(content, "juexingTab/scroll/view/content");
    engine::GameObject* cell = cells ? cells->child(static_cast<size_t>(starBefore)) : nullptr;
    if (auto* scroll = uipath::At(content, "juexingTab/scroll")) {
        if (auto* view = scroll->GetComponent<engine::ScrollRect>()) {
            // Position 1 is the top of the list. A cell at y = -300 in content 1200 high gives 1 -
            // 300 / 1200 = 0.75. The first cell, a missing cell or a height of zero keeps 1, which
            // also avoids dividing by zero.
            float to = 1;
            float h = uipath::Height(cells);
            if (starBefore > 0 && cell && h > 0)
                to = 1 - std::fabs(cell->transform().localPosition().y) / h;
            engine::Tween::VerticalNormalizedPos(view, to, 0.2f);
        }
    }
    const std::string name = roleNameList[static_cast<size_t>(index)];
    engine::GameObject* figure = uipath::At(content, "roleTarget/roleAnimaUI/" + name);
    if (auto* anima = figure ? figure->GetComponent<engine::SkeletonAnimation>() : nullptr) {
        anima->state().SetAnimation(0, "jueseshengji", false);
        // The figure may be gone when the timer fires, so a Ref is captured and tested instead of
        // the raw pointer. The upgrade animation plays once; without this callback the figure
        // would not return to its looping idle.
        engine::Ref<engine::SkeletonAnimation> held(anima);
        ToolManager::Instance()->Delay(1.2f, [held] {
            if (held) held->state().SetAnimation(0, "zhengmianidle", true);
        });
    } else if (figure) {
        // A figure without a SkeletonAnimation is logged here; a missing figure is not, since
        // UpdateRolePop already logs that.
        uipath::LogOnce("角色动画缺少骨骼动画: " + name);
    }
    // Within the 0.7 s delay the pop-up may be opened for another role, which clears the cells, so
    // the cell is held by a Ref and checked again before use.
    engine::Ref<engine::GameObject> heldCell(cell);
    ToolManager::Instance()->Delay(0.7f, [this, starBefore, heldCell] {
        engine::GameObject* content = PopContent();
        if (!content) return;
        engine::GameObject* fill = uipath::At(content, "star/fill");
        if (engine::GameObject* lit =
                fill ? fill->child(static_cast<size_t>(starBefore)) : nullptr) {
            // Ends any tween still running on this star so that two do not fight over its scale.
            // SetTarget below ties the sequence to the star, which lets a later Kill find it.
            engine::Tween::Kill(lit);
            engine::Tween::NewSequence()
                .Append(engine::Tween::Scale(lit, 1.8f, 0.35f))
                .Append(engine::Tween::Scale(lit, 1.f, 0.35f).SetEase(engine::Ease::OutBack))
                .SetTarget(lit);
        }
        // Called without the punch, since the awakening button had its own when this method
        // started.
        PlayLevelUpEffect(false);
        engine::GameObject* target = uipath::At(content, "roleTarget");
        engine::GameObject* shadow = uipath::At(content, "roleTarget/shadow");
        EffectAt(spPsArr, 2, target, shadow ? shadow->transform().localPosition() : engine::Vec3{},
                 2);
        if (engine::GameObject* c = heldCell.get()) {
            engine::GameObject* starNode = uipath::At(c, "star");
            if (engine::GameObject* flash = EffectAt(spPsArr, 3, starNode, {}, 3)) {
                // The flash is a child of the star node but has to sit on the cell, so it first
                // takes the cell's world position and is then lowered by 10 in local units.
                // Swapping the two steps would lose the offset.
                flash->transform().SetPosition(c->transform().position());
                flash->transform().SetLocalPosition(flash->transform().localPosition() -
                                                    engine::Vec3{0, 10, 0});
                engine::Vec3 scale = flash->transform().localScale();
                // Stretches the flash with the cell's height: 126 gives a scale of 1, and each
                // further 48 adds 0.4, so 174 gives 1.4. A lower cell gives less than 1.
                scale.y = (uipath::Height(c) - 126) / 48 * 0.4f + 1;
                flash->transform().SetLocalScale(scale);
            }
        }
    });
}

}  // namespace game
