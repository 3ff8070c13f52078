// The role tab: one card per role, unlocked roles above in a fixed order, locked
// ones below with their fragment progress; a card opens its button row (details,
// use) or, for a locked role and the role in use, the role pop-up.
#include <algorithm>

#include "core/audio_manager.h"
#include "core/table_access.h"
#include "core/tool_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/widgets.h"
#include "menu/guide_manager.h"
#include "progression/role_manager.h"
#include "progression/ui_paths.h"

namespace game {

namespace {

// Heights of a card's "normalBg/starBg" row when it shows stars and when it shows buttons,
// followed by the tween time between them.
constexpr float kRowClosed = 55, kRowOpen = 290, kRowTween = 0.1f;
constexpr int32_t kOpenCardOrder = -2;

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

// Shows the first `count` children of grid, adding copies of its first child while it
// has fewer than `total`.
void ShowFirstChildren(engine::GameObject* grid, size_t count, size_t total) {
    // A null grid comes from uipath::At, which has already logged the missing node.
    if (!grid) return;
    // The first child serves as the template, so an empty grid cannot be filled; that is worth
    // logging only when stars were wanted.
    if (grid->childCount() == 0) {
        if (total > 0) uipath::LogOnce("界面缺少星星模板: " + grid->Path());
        return;
    }
    while (grid->childCount() < total) engine::Instantiate(grid->child(0), grid);
    // With count 2 and total 5, a grid holding one star grows to five and shows two. Children
    // beyond the count are hidden rather than destroyed, so the template survives for the next
    // call.
    for (size_t k = 0; k < grid->childCount(); ++k) grid->child(k)->SetActive(k < count);
}

}  // namespace

// Builds the cards from nothing. Position i in roleCardCellList must match position i in
// roleNameList, because the fill, sort and click code use one index for both.
void RoleManager::InitRoleTab() {
    roleCardCellList.clear();
    ToolManager::ClearChild(unlockGrid.get());
    ToolManager::ClearChild(lockGrid.get());
    if (!roleCardCell || !lockGrid) {
        if (!roleNameList.empty()) engine::Log::Warning("角色界面缺少卡片模板或列表");
        return;
    }
    // New cards start in the locked list whatever their state; FillRoleCard moves the unlocked
    // ones during the update at the end.
    for (size_t i = 0; i < roleNameList.size(); ++i) {
        engine::GameObject* card = engine::Instantiate(roleCardCell.get(), lockGrid.get());
        card->SetActive(true);
        card->name = roleNameList[i];
        roleCardCellList.emplace_back(card);
        // Quality counts from 1 and the background list from 0, so quality 4 uses entry 3.
        int32_t q = TableAt(roleRateList, i, "roleRateList");
        uipath::SetSprite(card, "normalBg",
                          uipath::SpriteOf(roleBgSprites, q - 1, "roleBgSprites"));
        uipath::SetText(card, "normalBg/name", roleNameList[i]);
        uipath::SetSprite(card, "normalBg/target",
                          uipath::SpriteOf(roleSprites, static_cast<int64_t>(i), "roleSprites"));
    }
    UpdateRoleTab();
}

// Filling comes before sorting because it moves newly unlocked cards into the upper list, where
// the sort then sets their positions.
void RoleManager::UpdateRoleTab() {
    for (size_t i = 0; i < roleCardCellList.size() && i < roleNameList.size(); ++i)
        FillRoleCard(static_cast<int32_t>(i));
    SortRoleBag();
}

void RoleManager::FillRoleCard(int32_t index) {
    engine::GameObject* card = roleCardCellList[static_cast<size_t>(index)].get();
    if (!card) return;
    const std::string& name = roleNameList[static_cast<size_t>(index)];
    bool unlocked = IsRoleUnlocked(name);
    int32_t level = GetRoleLevel(name), star = GetRoleStar(name);
    int32_t frags = GetRoleFragCount(name);
    int32_t need = TableAt(unlockNeedFragList, index, "unlockNeedFragList");
    uipath::Show(card, "normalBg/levelBg", unlocked);
    uipath::Show(card, "normalBg/starBg", unlocked);
    uipath::SetText(card, "normalBg/levelBg/level", std::to_string(level));
    int32_t maxStar = GetRoleMaxStar(name);
    // The star count is clamped at both ends: a row of 5 shows 5 for star 6 and none for star -1.
    // The max with 0 has to precede the cast, since a negative number would turn into a huge
    // size_t and light the full row.
    const size_t row = StarRowLength(maxStar);
    ShowFirstChildren(uipath::At(card, "normalBg/starBg/grid"),
                      std::min(row, static_cast<size_t>(std::max(0, star))), row);
    uipath::Show(card, "normalBg/lock", !unlocked);
    // 15 fragments of 60 fill 0.25. A need of 0 gives a full bar and avoids the division.
    uipath::SetFill(card, "normalBg/lock/fill",
                    need > 0 ? static_cast<float>(frags) / static_cast<float>(need) : 1.f);
    uipath::SetText(card, "normalBg/lock/lockText",
                    std::to_string(frags) + "/" + std::to_string(need));
    uipath::Show(card, "normalBg/inuseBg", name == inUseRole);
    // A refresh closes the row at once, so an update also folds the card that was open and clears
    // openCard_ through it.
    CloseCardRow(card, false);
    // Bind replaces the old listener, so refilling a card repeatedly still leaves one action per
    // click.
    uipath::Bind(card, "btn", [this, index] { OnCardClick(index); });
    uipath::Bind(card, "normalBg/starBg/btn/infoBtn", [this, index, card] {
        Click();
        OpenRolePop(index);
        CloseCardRow(card, true);
    });
    uipath::Bind(card, "normalBg/starBg/btn/upBtn", [this, index, card] {
        Click();
        CloseCardRow(card, true);
        ChooseInUseRole(index);
    });
    // Reparents only when the lock state calls for the other list; a card already in place is left
    // there.
    engine::GameObject* parent = unlocked ? unlockGrid.get() : lockGrid.get();
    if (parent && card->parent() != parent) card->SetParent(parent, false);
}

void RoleManager::SortRoleBag() {
    struct Entry {
        int32_t index, level, rate;
    };
    std::vector<Entry> order;
    for (size_t i = 0; i < roleCardCellList.size() && i < roleNameList.size(); ++i)
        if (IsRoleUnlocked(roleNameList[i]))
            order.push_back({static_cast<int32_t>(i), GetRoleLevel(roleNameList[i]),
                             TableAt(roleRateList, i, "roleRateList")});
    // Levelled roles first, then by quality 4 to 1, then by level, highest first;
    // equal keys keep catalogue order.
    std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        // Having a level outranks quality: a quality 1 role at level 3 comes before a quality 4
        // role at level 0. Among levelled roles quality decides first, so quality 3 at level 5
        // precedes quality 2 at level 9.
        bool aLevelled = a.level > 0, bLevelled = b.level > 0;
        if (aLevelled != bLevelled) return aLevelled;
        if (a.rate != b.rate) return a.rate > b.rate;
        return a.level > b.level;
    });
    // Positions are handed out in rising order from 0, so placing one card does not disturb those
    // already placed. A card that is gone uses up no position.
    int sibling = 0;
    for (const Entry& e : order)
        if (engine::GameObject* card = roleCardCellList[static_cast<size_t>(e.index)].get())
            card->SetSiblingIndex(sibling++);
}

// A locked role or the one in use goes straight to the pop-up. For the others a first click opens
// the row and a second closes it.
void RoleManager::OnCardClick(int32_t index) {
    Click();
    engine::GameObject* card = roleCardCellList[static_cast<size_t>(index)].get();
    const std::string& name = roleNameList[static_cast<size_t>(index)];
    if (!IsRoleUnlocked(name) || name == inUseRole) return OpenRolePop(index);
    if (openCard_.get() == card) return CloseCardRow(card, true);
    // At most one row should be open. Invoking the open card's button re-enters OnCardClick with
    // that card's index, where openCard_ still matches, so it takes the closing branch before this
    // card opens.
    if (engine::GameObject* other = openCard_.get())
        if (engine::Button* button = uipath::ButtonAt(other, "btn")) button->onClick.Invoke();
    OpenCardRow(card);
}

void RoleManager::OpenCardRow(engine::GameObject* card) {
    if (engine::GameObject* row = uipath::At(card, "normalBg/starBg")) {
        // Stops a closing tween still running from an earlier click, which would otherwise compete
        // for the same height.
        engine::Tween::Kill(row);
        engine::Tween::RectSize(row, {row->transform().rectSize().x, kRowOpen}, kRowTween);
    }
    uipath::Show(card, "normalBg/starBg/btn", true);
    uipath::Show(card, "normalBg/starBg/grid", false);
    GuideManager::Instance()->AddCanvas(card, kOpenCardOrder);
    openCard_ = card;
}

void RoleManager::CloseCardRow(engine::GameObject* card, bool animate) {
    if (engine::GameObject* row = uipath::At(card, "normalBg/starBg")) {
        // Needed for the immediate case too: a tween left running would overwrite the height set
        // below.
        engine::Tween::Kill(row);
        if (animate)
            engine::Tween::RectSize(row, {row->transform().rectSize().x, kRowClosed}, kRowTween);
        else
            uipath::SetHeight(row, kRowClosed);
    }
    uipath::Show(card, "normalBg/starBg/btn", false);
    uipath::Show(card, "normalBg/starBg/grid", true);
    GuideManager::Instance()->RemoveCanvas(card);
    // Closing some other card, as a refresh does one by one, must not forget the card that is
    // really open.
    if (openCard_.get() == card) openCard_ = nullptr;
}

}  // namespace game
