// The national tab: the bottom-bar icon, the one entry button the day's runs allow
// with the runs left, the extra-run ad, the format pop-up with the day's role and six
// pieces and its redraw by ad, and the start of a run.
#include "battle/battle_manager.h"
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/save_local_manager.h"
#include "core/table_access.h"
#include "core/tool_manager.h"
#include "economy/dungeon_manager.h"
#include "economy/money_manager.h"
#include "engine/base/log.h"
#include "engine/io/clock.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"
#include "online/nation_match_manager.h"
#include "progression/equip_manager.h"
#include "progression/role_manager.h"
#include "progression/ui_paths.h"

namespace game {

namespace {

const char* const kSkillColor = "#F036C4";
const char* const kStarColor = "#3CFF00";

void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

// The day of the year of the unmovable clock, moved by the rotation offset.
int32_t RotationDay() {
    return engine::Clock::UnbiasedNow().DayOfYear() + DungeonManager::Instance()->lunhuanIndex;
}

// The saved list may be missing (a null in the record) or of another length.
bool HoldsDayPieces(const engine::Shared<std::vector<std::string>>& list, int32_t count) {
    return list && list->size() == static_cast<size_t>(count);
}

// Turns the day into an index from 0 to count - 1. The extra addition handles a negative day: with
// count 5, day 12 gives 2 and day -1 gives 4, where a plain remainder would give -1. The count
// must not be zero, so callers test for an empty list first.
size_t Rotated(size_t count) {
    const int64_t day = RotationDay();
    return static_cast<size_t>(((day % static_cast<int64_t>(count)) + count) % count);
}

}  // namespace

// The sprite order is open at 0 and locked at 1, and CheckEnterLock returns true for open.
void NationMatchManager::UpdateEnter() {
    engine::GameObject* bar = CenterManager::Instance()->downGrid.get();
    if (!bar) return;
    uipath::SetSprite(bar, "nation/image",
                      uipath::SpriteOf(enterSprites, CheckEnterLock() ? 0 : 1, "enterSprites"));
}

// Redraws the whole tab from the current counters, so it is called again after anything that
// changes them. Opening the tab also dismisses the entry tip, even when the tab node itself is
// absent.
void NationMatchManager::UpdateNationTab() {
    engine::GameObject* tab = nationTab.get();
    if (enterTipPop) enterTipPop->SetActive(false);
    if (!tab) return;
    uipath::Bind(tab, "formatBtn", [this] {
        Click();
        OpenFormatPop();
    });
    uipath::Bind(tab, "enterBtn", [this] {
        Click();
        CheckProvinceByEnter([] { NationMatchManager::Instance()->StartRun(); });
    });
    MoneyManager::Instance()->RefreshAdIcon(uipath::At(tab, "addBtn"), false);
    uipath::Bind(tab, "addBtn", [this] {
        Click();
        // The callback fetches the manager again instead of capturing it, since it runs after the
        // ad. It grants the run, redraws the tab so that the entry button replaces the ad button,
        // and saves at once so the granted run is in the record.
        AdManager::Instance()->ShowAd(
            [] {
                NationMatchManager* nation = NationMatchManager::Instance();
                nation->hasFreeNationChallengeCount = true;
                nation->UpdateNationTab();
                SaveLocalManager::Instance()->SaveAsJSON();
            },
            "增加全国大赛次数", false);
    });
    // Widened to 64 bits before adding, so two large table values cannot overflow the sum.
    const int64_t total = int64_t{maxNationChallengeCount_free} + maxNationChallengeCount_ad;
    const int64_t cur = curNationChallengeCount;
    const bool runsLeft = cur < total;
    // The four conditions exclude each other and one of them holds in every state. A pass shows
    // finishBtn whatever the counters say; otherwise, used-up runs show noBtn, and remaining runs
    // show enterBtn or addBtn depending on hasFreeNationChallengeCount. With 1 free and 2 ad runs
    // and 1 used, two are left and the flag decides between those two buttons.
    uipath::Show(tab, "enterBtn", runsLeft && hasFreeNationChallengeCount && !nationHasPass);
    uipath::Show(tab, "addBtn", runsLeft && !hasFreeNationChallengeCount && !nationHasPass);
    uipath::Show(tab, "noBtn", !runsLeft && !nationHasPass);
    uipath::Show(tab, "finishBtn", nationHasPass);
    // The number can drop below zero if the used count exceeds the total, but enterBtn is hidden
    // in that case.
    uipath::SetText(tab, "enterBtn/remain",
                    "今日剩余<color=#3CFF00>" + std::to_string(total - cur) + "</color>次");
}

void NationMatchManager::OpenFormatPop() {
    engine::GameObject* pop = formatPop.get();
    if (!pop) return uipath::LogOnce("界面缺少节点: Pop/nationFormatPop");
    CenterManager::Instance()->OpenPop(pop, nullptr, false);
    engine::GameObject* content = uipath::At(pop, "content");
    if (!content) return;
    FillFormatRole(uipath::At(content, "roleInfo"));
    UpdateFormatEquip();
}

// Fills the role panel for the day's role. Slot 0 of the role's star list is the main skill with
// its own text field, and the later slots become one line each in the scroll list.
void NationMatchManager::FillFormatRole(engine::GameObject* info) {
    if (!info) return;
    RoleManager* roles = RoleManager::Instance();
    const std::string role = GetTodayRole();
    const int32_t index = roles->GetRoleIndex(role);
    // The figures are already in the scene, one child per role, and the child's name must equal
    // the role name for it to show.
    if (engine::GameObject* figures = uipath::At(info, "roleAnimaUI"))
        for (engine::GameObject* figure : figures->children())
            figure->SetActive(figure->name == role);
    uipath::SetText(info, "nameBg/name", role);
    // The name and figure need no table row, so they are set before this check; everything after
    // it indexes per-role lists with this value.
    if (index < 0) return uipath::LogOnce("全国大赛的角色不在角色表中: " + role);
    const int32_t rate = roles->GetRoleRate(role);
    // Rates count from 1 and the background list from 0, so rate 1 takes entry 0.
    uipath::SetSprite(info, "skill1/spCell",
                      uipath::SpriteOf(roles->popSprite_skillBg, rate - 1, "popSprite_skillBg"));
    uipath::SetSprite(info, "skill1/spCell/target",
                      uipath::SpriteOf(roles->roleBaseSpSprites, index, "roleBaseSpSprites"));
    const auto& slots = roles->starSpList[static_cast<size_t>(index)];
    const auto& params = roles->starSpParamList[static_cast<size_t>(index)];
    // The parameter list may be shorter than the slot list. With four slots and two parameter
    // rows, slots 2 and 3 are described with an empty list instead of reading past the end. That
    // empty list is static, so both branches refer to an existing vector.
    auto describe = [&](size_t slot, const char* color) {
        static const std::vector<float> kNone;
        return roles->GetSpecificDescribeWithParam(
            slots[slot], slot < params.size() ? params[slot] : kNone, color);
    };
    uipath::SetText(info, "skill1/spContent", slots.empty() ? "" : describe(0, kSkillColor));
    engine::GameObject* list = uipath::At(info, "scroll/view/content");
    if (!list) return;
    // Clears the lines of the previous opening first; otherwise each opening of the pop-up would
    // append another set.
    ToolManager::ClearChildImmediate(list);
    if (!roleSkillCell) return uipath::LogOnce("全国大赛缺少模板: roleSkillCell");
    for (size_t slot = 1; slot < slots.size(); ++slot) {
        // These two entries get no line in the list.
        if (slots[slot] == "全体生命" || slots[slot] == "全体攻击") continue;
        engine::GameObject* cell = engine::Instantiate(roleSkillCell.get(), list);
        cell->SetActive(true);
        uipath::SetText(cell, "spContent", describe(slot, kStarColor));
    }
}

// Draws the day's pieces into the cells the grid already has, and creates none. It also serves as
// the redraw after a refresh, so the button state and the remaining count are recomputed here each
// time.
void NationMatchManager::UpdateFormatEquip() {
    engine::GameObject* content = formatPop ? formatPop->Find("content") : nullptr;
    if (!content) return;
    // A missing list or one of the wrong length is drawn afresh before the loop below dereferences
    // it.
    if (!HoldsDayPieces(todayEquipList, couldUseEquipCount)) RefreshTodayEquip();
    EquipManager* equip = EquipManager::Instance();
    MoneyManager* money = MoneyManager::Instance();
    engine::GameObject* grid = uipath::At(content, "equipInfo/grid");
    for (size_t k = 0; grid && k < grid->childCount() && k < todayEquipList->size(); ++k) {
        engine::GameObject* cell = grid->child(k);
        const std::string name = (*todayEquipList)[k];
        uipath::SetSprite(cell, "bg",
                          uipath::SpriteOf(money->rewardBgSpriteArr, equip->GetEquipRate(name) - 1,
                                           "rewardBgSpriteArr"));
        uipath::SetSprite(cell, "equip", equip->GetEquipUISprite(name, 4, 0));
        uipath::Show(cell, "doubleTag", equip->CheckHasDoubleEquip(equip->GetEquipIndex(name)));
        // The name is captured by value because a later redraw replaces the list it came from.
        uipath::Bind(cell, "btn", [name] {
            Click();
            EquipManager::Instance()->OpenEquipInfoPop(name, true);
        });
    }
    // With a maximum of 3 and one redraw used, the label reads 2/3; at 0 the button stays visible
    // but cannot be pressed.
    const int32_t left = refreshEquipMaxCount - todayEequipRefreshCount;
    uipath::SetInteractable(content, "refreshBtn", left > 0);
    money->RefreshAdIcon(uipath::At(content, "refreshBtn"), false);
    uipath::SetText(content, "refreshBtn/remain",
                    "今日剩余次数<color=#3CFF00>" + std::to_string(left) + "/" +
                        std::to_string(refreshEquipMaxCount) + "</color>");
    uipath::Bind(content, "refreshBtn", [] {
        Click();
        // The redraw reaches the archive with the game's next save.
        AdManager::Instance()->ShowAd(
            [] {
                NationMatchManager* nation = NationMatchManager::Instance();
                // The use is counted before UpdateFormatEquip, which derives both the label and
                // the button state from this counter.
                nation->todayEequipRefreshCount += 1;
                nation->RefreshTodayEquip();
                nation->UpdateFormatEquip();
            },
            "全国大赛刷新装备", false);
    });
}

// Changes with the rotation day and wraps at the end of the role list: with 10 roles, day 25 gives
// index 5. An empty role table leaves the role already stored.
std::string NationMatchManager::GetTodayRole() const {
    const auto& roles = RoleManager::Instance()->roleNameList;
    if (roles.empty()) return curNationRole;
    return roles[Rotated(roles.size())];
}

// Returns a position in nationMapBattleIndex, not the background number stored there. An empty
// table gives 0.
int32_t NationMatchManager::GetTodayMapIndex() const {
    if (nationMapBattleIndex.empty()) return 0;
    return static_cast<int32_t>(Rotated(nationMapBattleIndex.size()));
}

// The run has its own copy, so redrawing the day's pieces does not change those of a run under
// way. The copy is made here only when the run's list is missing or has the wrong length, as it
// can be after loading a record.
const std::vector<std::string>& NationMatchManager::GetTodayEquipList() {
    if (!HoldsDayPieces(curNationEquipList, couldUseEquipCount)) {
        if (!HoldsDayPieces(todayEquipList, couldUseEquipCount)) RefreshTodayEquip();
        curNationEquipList.Reset(*todayEquipList);
    }
    return *curNationEquipList;
}

void NationMatchManager::CheckProvinceByEnter(std::function<void()> enterAction) {
    // The region check comes with the rank client; until then the run starts at once.
    engine::Log::Warning(
        "NationMatchManager.CheckProvinceByEnter: the region check is not built yet");
    if (enterAction) enterAction();
}

// Freezes the day's map, role and pieces into the run's own fields, so a change of day during the
// run does not alter them. Unlike GetTodayEquipList, it overwrites the previous run's pieces even
// when they are complete.
void NationMatchManager::StartRun() {
    curNationMapIndex = GetTodayMapIndex();
    curNationRole = GetTodayRole();
    if (!HoldsDayPieces(todayEquipList, couldUseEquipCount)) RefreshTodayEquip();
    curNationEquipList.Reset(*todayEquipList);
    // Kills of the previous run would otherwise still count in GetSettleGemCount.
    endKillCount = 0;
    nationEnterBattleTime = engine::Clock::UnbiasedNow();
    // Comes last, so the battle starts with the run's fields already in place.
    BattleManager::Instance()->EnterBattle(1, false, 3);
}

// Checks the saved map index and role name against the loaded tables, which may have changed since
// the record was written. The piece lists are not checked here; HoldsDayPieces tests them where
// they are used.
void NationMatchManager::ReadSavedState() {
    if (!InTable(nationMapBattleIndex.size(), curNationMapIndex)) {
        engine::Log::Warning("存档中的全国大赛地图 " + std::to_string(curNationMapIndex) +
                             " 不在表中，改用今日地图");
        curNationMapIndex = GetTodayMapIndex();
    }
    if (!RoleManager::Instance()->roleIndexDic.contains(curNationRole)) {
        engine::Log::Warning("存档中的全国大赛角色 \"" + curNationRole +
                             "\" 不在角色表中，改用今日角色");
        curNationRole = GetTodayRole();
    }
}

}  // namespace game
