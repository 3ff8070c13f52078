/*
 * Drives the main menu's tab bar and opens pop-ups. Init looks up the screens and hooks every bar
 * entry's button to OnTabClick, which checks locks, animates the bar, swaps the screen and
 * refreshes the managers behind it. EnterTab fires the same button, so switches made by code and
 * by hand share one path. Tabs are known by their entry's position in the bar, and Init must run
 * before the other tab methods, which use the references it fills.
 */
#include "menu/center_manager.h"

#include "core/audio_manager.h"
#include "core/startup_trace.h"
#include "core/tip_pop.h"
#include "core/tool_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/shop_manager.h"
#include "economy/top_grid_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/motion/tween.h"
#include "engine/ui/widgets.h"
#include "menu/main_manager.h"
#include "online/nation_match_manager.h"
#include "online/rank_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"

namespace game {

void CenterManager::Init() {
    StartupTrace::Note(this, __func__);
    MainManager* main = MainManager::Instance();
    canvas = main->Canvas();
    tabParent = main->FindOnCanvas("MainTab");
    downGrid = main->FindOnCanvas("Down/grid");
    engine::GameObject* tabs = tabParent.get();
    // Gives null when MainTab is missing; OnTabClick then skips that screen.
    auto tab = [tabs](const char* name) { return tabs ? tabs->Find(name) : nullptr; };
    zhangjieTab = tab("ZhangjieTab");
    shopTab = tab("ShopTab");
    equipTab = tab("EquipTab");
    roleTab = tab("RoleTab");
    nationMatchTab = tab("NationMatchTab");
    engine::GameObject* grid = downGrid.get();
    if (!grid) return;
    for (size_t i = 0; i < grid->childCount(); ++i) {
        engine::GameObject* btn = grid->child(i)->Find("btn");
        auto* button = btn ? btn->GetComponent<engine::Button>() : nullptr;
        // An entry without a button is skipped but still counts, so later entries keep their
        // index.
        if (!button) continue;
        // Running Init again would otherwise make one click call OnTabClick twice.
        button->onClick.RemoveAllListeners();
        int32_t index = static_cast<int32_t>(i);
        button->onClick.AddListener([this, index] { OnTabClick(index); });
    }
}

void CenterManager::OnTabClick(int32_t tabIndex) {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
    // A click on the open tab plays the sound and does nothing more.
    if (tabIndex == curTabIndex) return;
    auto lockTip = [](int32_t chapter) {
        TipPop::Instance()->GenerateTip("通过第" + std::to_string(chapter) + "章后解锁", 1);
    };
    // Locks are checked before anything changes, so a refused click leaves the current tab and bar
    // as they were.
    if (tabIndex == 1 && !RoleManager::Instance()->CheckEnterLock()) {
        lockTip(RoleManager::Instance()->enterUnlockZhangjie);
        return;
    }
    if (tabIndex == 4 && !NationMatchManager::Instance()->CheckEnterLock()) {
        lockTip(NationMatchManager::Instance()->enterUnlockZhangjie);
        return;
    }
    engine::GameObject* grid = downGrid.get();
    engine::GameObject* oldEntry = grid ? grid->child(static_cast<size_t>(curTabIndex)) : nullptr;
    engine::GameObject* newEntry = grid ? grid->child(static_cast<size_t>(tabIndex)) : nullptr;
    if (oldEntry) {
        // The old icon drops back to height 0 and loses its name; the new one rises to 34 and
        // shows its name.
        if (auto* image = oldEntry->Find("image")) engine::Tween::LocalMove(image, {0, 0, 0}, 0.2f);
        if (auto* name = oldEntry->Find("name")) name->SetActive(false);
    }
    if (newEntry) {
        if (auto* image = newEntry->Find("image"))
            engine::Tween::LocalMove(image, {0, 34, 0}, 0.2f);
        if (auto* name = newEntry->Find("name")) {
            name->SetActive(true);
            // Puts back full size before the growth from 0, in case an earlier tween was cut
            // short.
            name->transform().SetLocalScale({1, 1, 1});
            engine::Tween::Scale(name, 0.f, 0.2f).From();
        }
    }
    // Set before the refreshes below, so they run with the new tab already current.
    curTabIndex = tabIndex;
    if (engine::GameObject* select = MainManager::Instance()->FindOnCanvas("Down/select");
        select && newEntry) {
        // The marker takes only the entry's x and keeps its own height.
        engine::Vec3 to{newEntry->transform().position().x, select->transform().position().y, 0};
        engine::Tween::Move(select, to, 0.2f);
    }
    ToolManager::Instance()->HideBlack(nullptr, 0.3f);
    // Hiding comes before showing; the other way round the chosen screen would vanish too.
    ToolManager::HideChild(tabParent.get());
    // Indexed by tab, so this order must match both the bar's entries and the cases of the switch
    // below.
    engine::GameObject* screens[5] = {shopTab.get(), roleTab.get(), zhangjieTab.get(),
                                      equipTab.get(), nationMatchTab.get()};
    if (tabIndex >= 0 && tabIndex < 5 && screens[tabIndex]) screens[tabIndex]->SetActive(true);
    auto* top = TopGridManager::Instance();
    // Tabs 2 and 4 call this again with true after this call, so the later one decides for them.
    top->UpdateTopGrid(false);
    switch (tabIndex) {
        case 0:
            ShopManager::Instance()->UpdateShop();
            break;
        case 1:
            RoleManager::Instance()->UpdateRoleTab();
            break;
        case 2:
            top->UpdateTopGrid(true);
            break;
        case 3:
            EquipManager::Instance()->UpdateEquipTab();
            break;
        case 4:
            NationMatchManager::Instance()->UpdateNationTab();
            RankManager::Instance()->UpdateView();
            top->UpdateTopGrid(true);
            break;
        default:
            break;
    }
}

// Leaves the dungeon even if the tab then stays the same. Invoking the event directly skips the
// button's interactable check, but the locks in OnTabClick still apply.
void CenterManager::EnterTab(int32_t tabIndex) {
    DungeonManager::Instance()->ExitDungeon();
    engine::GameObject* grid = downGrid.get();
    engine::GameObject* entry = grid ? grid->child(static_cast<size_t>(tabIndex)) : nullptr;
    engine::GameObject* btn = entry ? entry->Find("btn") : nullptr;
    if (auto* button = btn ? btn->GetComponent<engine::Button>() : nullptr)
        button->onClick.Invoke();
}

void CenterManager::OpenPop(engine::GameObject* pop, std::function<void()> closeAction,
                            bool realTime) {
    if (!pop) return;
    pop->SetActive(true);
    engine::GameObject* content = pop->Find("content");
    // A pop-up without content is still shown, but gets no close handling and no animation.
    if (!content) return;
    engine::GameObject* close = content->Find("closeBtn");
    if (auto* button = close ? close->GetComponent<engine::Button>() : nullptr) {
        // Each opening replaces the listener, so the closeAction of an earlier opening does not
        // run as well.
        button->onClick.RemoveAllListeners();
        // Held as a Ref and tested on click, because the pop-up may be gone by then.
        engine::Ref<engine::GameObject> shown(pop);
        button->onClick.AddListener([shown, closeAction] {
            AudioManager::Instance()->PlayAudio("关闭弹窗", false);
            // Hidden before closeAction runs, so that action may open the same pop-up again
            // without it being hidden afterwards.
            if (shown) shown->SetActive(false);
            if (closeAction) closeAction();
        });
    }
    ToolManager::ScaleIn(content, 0.35f, realTime);
}

}  // namespace game
