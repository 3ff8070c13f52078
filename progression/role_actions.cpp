// What the role pop-up's buttons do to a role's progress: unlock with fragments,
// level-up with meat or by ad, awakening with fragments, fragments by ad or free
// claim, and the choice of the role in use.
#include "core/ad_manager.h"
#include "core/audio_manager.h"
#include "core/counter.h"
#include "core/save_local_manager.h"
#include "core/table_access.h"
#include "core/tip_pop.h"
#include "economy/money_manager.h"
#include "menu/guide_manager.h"
#include "progression/role_manager.h"

namespace game {

namespace {

// Tab passed to UpdateRolePop: unlocking and levelling pass 0, awakening and fragment gains pass
// 1.
constexpr int32_t kLevelTab = 0, kStarTab = 1;

// Comes before the checks in the handlers that use it, so a refused press still makes its sound.
void Click() {
    AudioManager::Instance()->PlayAudio("按钮点击", false);
}

void Tip(const char* text, float seconds) {
    TipPop::Instance()->GenerateTip(text, seconds);
}

}  // namespace

// UseRoleFrag changes nothing when it refuses, so a short balance leaves the role locked and only
// shows the tip. An owned role returns before that, so a second press spends no fragments.
void RoleManager::UnlockRoleByFrag(int32_t index) {
    Click();
    if (!InTable(roleNameList.size(), index)) return LogMissingEntry("roleNameList", index);
    const std::string name = roleNameList[static_cast<size_t>(index)];
    if (IsRoleUnlocked(name)) return;
    if (!UseRoleFrag(name, TableAt(unlockNeedFragList, index, "unlockNeedFragList")))
        return Tip("碎片不足", 1);
    UnlockRole(index);
    UpdateRolePop(index, kLevelTab, false);
    UpdateTip();
    GuideManager::Instance()->ShowNewPop("角色", name, nullptr);
    // Saved after both halves of the exchange, so the spent fragments and the new role are stored
    // together.
    SaveLocalManager::Instance()->SaveAsJSON();
}

// Both caps apply: with a top level of 60 and a cap of 20 at the current star, level 20 is refused
// here.
void RoleManager::UpgradeRoleByMeat(int32_t index) {
    Click();
    if (!InTable(roleNameList.size(), index)) return LogMissingEntry("roleNameList", index);
    const std::string name = roleNameList[static_cast<size_t>(index)];
    int32_t level = GetRoleLevel(name), star = GetRoleStar(name);
    // The button is hidden at either cap; a press there changes nothing.
    if (!IsRoleUnlocked(name) || level >= GetRoleMaxLevel(name) ||
        level >= GetRoleMaxLevel(name, star))
        return;
    // The price belongs to the level held before UpgradeRole raises it, so the payment has to come
    // first.
    if (!MoneyManager::Instance()->UseMoney(
            "肉块", static_cast<float>(GetShengjiPrice(index, level)), "升级角色:" + name))
        return Tip("肉块不足", 1);
    UpgradeRole(name);
    UpdateRolePop(index, kLevelTab, false);
    UpdateTip();
    AudioManager::Instance()->PlayAudio("装备升级", false);
    PlayLevelUpEffect(true);
}

// remainLevelAd is only tested here; the count of used ads goes up in the callback, not at the
// press.
void RoleManager::UpgradeRoleByAd(int32_t index, int32_t remainLevelAd) {
    Click();
    if (!InTable(roleNameList.size(), index)) return LogMissingEntry("roleNameList", index);
    const std::string name = roleNameList[static_cast<size_t>(index)];
    // Offered below the top level even at the star cap, which it then passes.
    if (!IsRoleUnlocked(name) || GetRoleLevel(name) >= GetRoleMaxLevel(name)) return;
    if (remainLevelAd <= 0) return Tip("剩余次数不足", 0.5f);
    AdManager::Instance()->ShowAd(
        [name, index] {
            // The callback runs apart from this call, so it captures name and index by value and
            // fetches the manager again.
            RoleManager* role = RoleManager::Instance();
            AddToCount(role->roleLevelAdCount, 1);
            role->UpgradeRole(name);
            role->UpdateRolePop(index, kLevelTab, false);
            role->UpdateTip();
            AudioManager::Instance()->PlayAudio("装备升级", false);
            role->PlayLevelUpEffect(false);
            SaveLocalManager::Instance()->SaveAsJSON();
        },
        ad_placement::kRoleLevelUp);
}

void RoleManager::JuexingRoleByFrag(int32_t index) {
    Click();
    if (!InTable(roleNameList.size(), index)) return LogMissingEntry("roleNameList", index);
    const std::string name = roleNameList[static_cast<size_t>(index)];
    // Read once before the awakening: it sets the price, and PlayJuexingAnima receives it at the
    // end, when GetRoleStar already gives the new star.
    int32_t star = GetRoleStar(name);
    if (!IsRoleUnlocked(name) || star >= GetRoleMaxStar(name)) return;
    if (!UseRoleFrag(name, GetJuexingPrice(index, star))) return Tip("碎片不足", 1);
    JuexingRole(name);
    UpdateRolePop(index, kStarTab, false);
    UpdateTip();
    AudioManager::Instance()->PlayAudio("宝箱打开", false);
    SaveLocalManager::Instance()->SaveAsJSON();
    PlayJuexingAnima(index, star);
}

void RoleManager::GetRoleFragByAd(int32_t index, int32_t remainFreeFrag) {
    Click();
    if (!InTable(roleNameList.size(), index)) return LogMissingEntry("roleNameList", index);
    const std::string name = roleNameList[static_cast<size_t>(index)];
    // Refused only when both sources are used up: with no free claim left and 4 of 5 ads counted,
    // 5 - 4 = 1 still lets the press through.
    if (remainFreeFrag <= 0 && starAdMaxCount - roleStarAdCount <= 0)
        return Tip("剩余次数不足", 0.5f);
    // A free claim plays an ad too; it only spares the daily count.
    bool free = remainFreeFrag > 0;
    // The kind of claim is decided at the press and captured, so the callback raises the counter
    // that was chosen then.
    AdManager::Instance()->ShowAd(
        [name, index, free] {
            RoleManager* role = RoleManager::Instance();
            if (free)
                AddToCount((*role->roleFeeeFragClaimStateDic)[name], 1);
            else
                AddToCount(role->roleStarAdCount, 1);
            role->GetRoleFrag(name, role->fragCountByAd);
            RewardDic shown;
            shown[name + "[角色碎片]"] = role->fragCountByAd;
            MoneyManager::Instance()->OpenCommonRewardPop(shown, nullptr);
            role->UpdateRolePop(index, kStarTab, false);
            role->UpdateTip();
            SaveLocalManager::Instance()->SaveAsJSON();
        },
        ad_placement::kRoleLevelUp);
}

// An index outside the catalogue keeps the former choice, because the battle queries look
// inUseRole up by name.
void RoleManager::ChooseInUseRole(int32_t index) {
    if (!InTable(roleNameList.size(), index)) return LogMissingEntry("roleNameList", index);
    inUseRole = roleNameList[static_cast<size_t>(index)];
    UpdateRoleTab();
}

}  // namespace game
