/*
 * Holds the role catalogue and each role's progress, and works out prices, attack, health and
 * battle traits from them. InitData moves the tables in and builds the name-to-index maps; Init
 * relies on those maps, so it has to come later. Progress is keyed by role name while table
 * columns are addressed by row, so a query by name first turns the name into a row. The
 * account-wide bonuses add up over the whole catalogue, whereas the battle traits come from the
 * star slots of the one role that BattleRole names.
 */
#include "progression/role_manager.h"

#include <algorithm>
#include <set>

#include "bag/specific_describe.h"
#include "battle/battle_manager.h"
#include "core/counter.h"
#include "core/startup_trace.h"
#include "core/ta_manager.h"
#include "core/table_access.h"
#include "economy/money_manager.h"
#include "economy/zhangjie_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/fields.h"
#include "engine/ui/ui_fields.h"
#include "menu/center_manager.h"
#include "menu/main_manager.h"
#include "online/nation_match_manager.h"
#include "progression/ui_paths.h"

namespace game {

namespace {

// The starting role of the default package; the alternate-package parameters may
// name another one.
const char* const kBaseRoleName = "冰霜骑士";
// Star given to the battle role in a nation battle in place of the saved one; it opens star slots
// 0 to 8.
constexpr int32_t kNationRoleStar = 8;

// The set lives as long as the process, so a text built again at each redraw of a description is
// logged once.
void WarnOnce(const std::string& text) {
    static std::set<std::string> said;
    if (said.insert(text).second) engine::Log::Warning(text);
}

// Reads without inserting: a role with no entry counts as 0 and the progress map stays as it was.
int32_t MapValue(const engine::OrderedMap<std::string, int32_t>& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
}

// Both objects are held as Ref so that the test after the wait can notice one that went away
// during the delay; copying without that test could touch a destroyed object.
engine::Routine LuckyPsAfter(engine::Ref<engine::GameObject> parent,
                             engine::Ref<engine::GameObject> sparkle, float delay, float scale) {
    co_await engine::WaitSeconds{delay};
    if (!parent || !sparkle) co_return;
    engine::GameObject* copy = engine::Instantiate(sparkle.get(), parent.get());
    // The copy sits where the child named cube is, or at the parent's origin if there is no such
    // child.
    engine::GameObject* cube = parent->Find("cube");
    copy->transform().SetLocalPosition(cube ? cube->transform().localPosition()
                                            : engine::Vec3{0, 0, 0});
    // Multiplies the scale the sparkle already has: a sparkle at 2 with scale 0.5 ends at 1.
    copy->transform().SetLocalScale(copy->transform().localScale() * scale);
    engine::Destroy(copy, 1.f);
}

}  // namespace

// Maps each role and trait name to its row. A duplicate is refused because progress is kept by
// name and columns are read by row, so two rows under one name could not be told apart. After
// false the maps must not be relied on: filling stops at the duplicate, and a repeated role name
// ends the build before the trait map is touched.
bool RoleManager::BuildLookups() {
    roleIndexDic.clear();
    for (size_t i = 0; i < roleNameList.size(); ++i)
        if (!roleIndexDic.insert(roleNameList[i], static_cast<int32_t>(i))) {
            engine::Log::Error("角色名称重复: " + roleNameList[i]);
            return false;
        }
    spIndexDic.clear();
    for (size_t i = 0; i < roleSpNameList.size(); ++i)
        if (!spIndexDic.insert(roleSpNameList[i], static_cast<int32_t>(i))) {
            engine::Log::Error("角色特性名称重复: " + roleSpNameList[i]);
            return false;
        }
    return true;
}

// The unlock state is settled before UpdateTip, which asks for each role whether it is owned. A
// missing role tab leaves both grids null instead of stopping the start.
void RoleManager::Init() {
    StartupTrace::Note(this, __func__);
    canvas = MainManager::Instance()->Canvas();
    roleTab = CenterManager::Instance()->roleTab;
    unlockGrid = roleTab ? roleTab->Find("scroll/view/content/unlockGrid") : nullptr;
    lockGrid = roleTab ? roleTab->Find("scroll/view/content/lockGrid") : nullptr;
    rolePop = MainManager::Instance()->FindOnCanvas("Pop/rolePop");
    InitRoleUnlockState();
    InitRoleTab();
    UpdateTip();
    UpdateEnter(true);
}

// Gives the player the roles that cost no fragments and makes sure the role in use exists in the
// catalogue. It can run on saved progress at each start, since UnlockRole leaves owned roles and
// their levels alone.
void RoleManager::InitRoleUnlockState() {
    for (size_t i = 0; i < roleNameList.size(); ++i)
        if (TableAt(unlockNeedFragList, i, "unlockNeedFragList") == 0)
            UnlockRole(static_cast<int32_t>(i));
    // The fallback below takes the first role, which an empty catalogue does not have.
    if (roleNameList.empty()) return;
    // A saved role the catalogue no longer has is replaced like a missing one: every
    // index lookup of the role in use would fail on it.
    if (!inUseRole.empty() && roleIndexDic.contains(inUseRole)) return;
    if (!inUseRole.empty()) engine::Log::Warning("存档中的出战角色不在角色表中: " + inUseRole);
    inUseRole = roleIndexDic.contains(kBaseRoleName) ? kBaseRoleName : roleNameList[0];
    // The replacement may not be owned yet. Without this its level would read as 0, and the attack
    // and health formulas, which count growth from level 1, would subtract one step.
    UnlockRole(GetRoleIndex(inUseRole));
}

// Sets the role button of the down bar to sprite 0 when the system is open and 1 when it is
// locked. With init set it also hands out the guide meat, which hasClaimUnlockMeat limits to one
// time.
void RoleManager::UpdateEnter(bool init) {
    bool open = CheckEnterLock();
    if (init && open && !hasClaimUnlockMeat) GetGuideMeat();
    engine::GameObject* bar = CenterManager::Instance()->downGrid.get();
    if (!bar) return;
    uipath::SetSprite(bar, "role/image",
                      uipath::SpriteOf(enterSprites, open ? 0 : 1, "enterSprites"));
}

// Tells whether a role has something affordable: the unlock for a role not owned, a level-up or an
// awakening for an owned one. The conditions follow those of the pop-up's fragment and meat
// buttons, so a change to a cap or price there belongs here too. The index must be within
// roleNameList; it is not tested.
bool RoleManager::HasRoleTip(int32_t i) const {
    const std::string& name = roleNameList[static_cast<size_t>(i)];
    bool unlocked = IsRoleUnlocked(name);
    int32_t frags = GetRoleFragCount(name);
    if (!unlocked) return frags >= TableAt(unlockNeedFragList, i, "unlockNeedFragList");
    int32_t level = GetRoleLevel(name), star = GetRoleStar(name);
    // Both caps are tested before the price, so a role waiting for its next star shows no dot
    // however much meat there is.
    bool levelUp = level < GetRoleMaxLevel(name, star) && level < GetRoleMaxLevel(name) &&
                   MoneyManager::Instance()->roleMeatCount >= GetShengjiPrice(i, level);
    bool awaken = star < GetRoleMaxStar(name) && frags >= GetJuexingPrice(i, star);
    return levelUp || awaken;
}

void RoleManager::UpdateTip() {
    // Left as it is while the role system is locked; the down-bar dot sums the cards'.
    if (!CheckEnterLock()) return;
    bool any = false;
    for (size_t i = 0; i < roleNameList.size(); ++i) {
        bool tip = HasRoleTip(static_cast<int32_t>(i));
        any = any || tip;
        // There may be fewer cards than roles, or an empty card; such a role still counts for the
        // down-bar dot.
        if (i < roleCardCellList.size() && roleCardCellList[i])
            uipath::Show(roleCardCellList[i].get(), "normalBg/tip", tip);
    }
    engine::GameObject* bar = CenterManager::Instance()->downGrid.get();
    if (engine::GameObject* dot = bar ? bar->Find("role/image/tip") : nullptr) dot->SetActive(any);
}

// Catalogue and progress.

int32_t RoleManager::GetRoleIndex(const std::string& roleName) const {
    // An unknown name logs an error and gives -1. Code for which an unknown name is an ordinary
    // case, such as GetAtkValue without arguments, looks in roleIndexDic itself and so stays
    // quiet.
    auto it = roleIndexDic.find(roleName);
    if (it != roleIndexDic.end()) return it->second;
    engine::Log::Error("没有这个角色: " + roleName);
    return -1;
}

int32_t RoleManager::GetRoleRate(const std::string& roleName) const {
    return TableAt(roleRateList, GetRoleIndex(roleName), "roleRateList");
}

std::string RoleManager::GetRoleDescribe(const std::string& roleName) const {
    return TableAt(describeList, GetRoleIndex(roleName), "describeList");
}

int32_t RoleManager::GetRoleMaxLevel(const std::string& roleName) const {
    return TableAt(maxLevelList, GetRoleIndex(roleName), "maxLevelList");
}

// The cap at a given star: the inner list is indexed by star, with entry 0 for a role not yet
// awakened.
int32_t RoleManager::GetRoleMaxLevel(const std::string& roleName, int32_t star) const {
    return TableAt(TableAt(maxLevelByStarList, GetRoleIndex(roleName), "maxLevelByStarList"), star,
                   "maxLevelByStarList");
}

int32_t RoleManager::GetRoleMaxStar(const std::string& roleName) const {
    return TableAt(maxStarList, GetRoleIndex(roleName), "maxStarList");
}

std::string RoleManager::GetFragUISprite(const std::string& roleName) const {
    return TableAt(roleSprites, GetRoleIndex(roleName), "roleSprites");
}

// A role without an entry is at level 0, returned before any catalogue lookup. A stored level
// above the table's top is read as the top: 70 saved with a top of 60 gives 60, while the stored
// number stays 70.
int32_t RoleManager::GetRoleLevel(const std::string& roleName) const {
    if (!roleLevelDic->contains(roleName)) return 0;
    return std::min(MapValue(*roleLevelDic, roleName), GetRoleMaxLevel(roleName));
}

// Read like the level: 0 without an entry, and never above the role's top star.
int32_t RoleManager::GetRoleStar(const std::string& roleName) const {
    if (!roleStarDic->contains(roleName)) return 0;
    return std::min(MapValue(*roleStarDic, roleName), GetRoleMaxStar(roleName));
}

int32_t RoleManager::GetRoleFragCount(const std::string& roleName) const {
    return MapValue(*roleFragCountDic, roleName);
}

// True means the role system is open, despite the name. The comparison is strict: with
// enterUnlockZhangjie at 3 it is still closed in chapter 3 and opens at 4.
bool RoleManager::CheckEnterLock() const {
    return enterUnlockZhangjie < ZhangjieManager::Instance()->curZhangjieLevel;
}

// Collects the roles of the given rate and draws one of them. The upper bound of the draw is the
// list size, which is itself never a valid index. When no role has that rate the first role of the
// catalogue stands in, so the result may have another rate.
std::string RoleManager::GetRoleNameByRandom(int32_t roleRate) const {
    NameList names;
    for (size_t i = 0; i < roleNameList.size(); ++i)
        if (TableAt(roleRateList, i, "roleRateList") == roleRate) names.push_back(roleNameList[i]);
    if (names.empty()) return TableAt(roleNameList, 0, "roleNameList");
    return names[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(names.size())))];
}

// Both conditions must hold: isUnlock selects either the owned or the unowned roles of the rate,
// not both. The names keep catalogue order.
RoleManager::NameList RoleManager::GetAllRoleName(int32_t roleRate, bool isUnlock) const {
    NameList names;
    for (size_t i = 0; i < roleNameList.size(); ++i)
        if (TableAt(roleRateList, i, "roleRateList") == roleRate &&
            IsRoleUnlocked(roleNameList[i]) == isUnlock)
            names.push_back(roleNameList[i]);
    return names;
}

// The list of owned names decides this, not the level map; UnlockRole keeps the two in step.
bool RoleManager::IsRoleUnlocked(const std::string& roleName) const {
    return std::find(roleUnlockList->begin(), roleUnlockList->end(), roleName) !=
           roleUnlockList->end();
}

int32_t RoleManager::GetRoleRemainFreeFragCount(const std::string& roleName) {
    // Three free claims per role, less those counted: after 2 claims 1 is left. The indexing needs
    // a mutable map, which is why this query is not const.
    return 3 - (*roleFeeeFragClaimStateDic)[roleName];
}

// Raises the level with no test of caps or payment; the callers settle both first. The report
// carries the stored level after the step.
void RoleManager::UpgradeRole(const std::string& roleName) {
    AddToCount((*roleLevelDic)[roleName], 1);
    TAManager::Instance()->HeroLevelup(roleName, MapValue(*roleLevelDic, roleName),
                                       GetRoleStar(roleName),
                                       ZhangjieManager::Instance()->curZhangjieLevel);
}

// Tests neither star cap nor price. The fragment count in the report is what remains, provided the
// caller has paid before the call as JuexingRoleByFrag does.
void RoleManager::JuexingRole(const std::string& roleName) {
    AddToCount((*roleStarDic)[roleName], 1);
    TAManager::Instance()->HeroEnhance(roleName, MapValue(*roleStarDic, roleName),
                                       GetRoleFragCount(roleName),
                                       ZhangjieManager::Instance()->curZhangjieLevel);
}

// Each fragment draws its own role, so 5 fragments may end as 3 for one role and 2 for another.
// The result lists them under the name plus the fragment suffix, the same key form the ad reward
// uses. A count of 0 or less grants nothing and gives an empty map.
RoleManager::CountMap RoleManager::GetRandomRoleFrag(int32_t rate, int32_t count) {
    CountMap granted;
    for (int32_t k = 0; k < count; ++k) {
        std::string name = GetRoleNameByRandom(rate);
        // Written to the map directly instead of through GetRoleFrag, which would recompute the
        // dots of all roles for each fragment; one UpdateTip after the loop covers them.
        AddToCount((*roleFragCountDic)[name], 1);
        AddToCount(granted[name + "[角色碎片]"], 1);
    }
    UpdateTip();
    return granted;
}

void RoleManager::UnlockRole(int32_t roleIndex) {
    if (!InTable(roleNameList.size(), roleIndex)) return LogMissingEntry("roleNameList", roleIndex);
    const std::string& name = roleNameList[static_cast<size_t>(roleIndex)];
    // Without this return a second unlock would list the role twice and throw its level back to 1
    // and its star to 0.
    if (IsRoleUnlocked(name)) return;
    roleUnlockList->push_back(name);
    SetRoleLevel(name, 1);
    SetRoleStar(name, 0);
}

void RoleManager::SetRoleLevel(const std::string& roleName, int32_t level) {
    (*roleLevelDic)[roleName] = level;
}

void RoleManager::SetRoleStar(const std::string& roleName, int32_t level) {
    (*roleStarDic)[roleName] = level;
}

// Adds fragments to a role whether it is owned or not; they are what a locked role is unlocked
// with.
void RoleManager::GetRoleFrag(const std::string& roleName, int32_t count) {
    AddToCount((*roleFragCountDic)[roleName], count);
    UpdateTip();
}

// Takes all of count or nothing. A negative count is refused because subtracting it would add
// fragments, and a role with no entry is refused even for 0. The dots are not refreshed here, so
// callers run UpdateTip once their own change is done.
bool RoleManager::UseRoleFrag(const std::string& roleName, int32_t count) {
    auto it = roleFragCountDic->find(roleName);
    if (it == roleFragCountDic->end() || count < 0 || it->second < count) return false;
    AddToCount(it->second, -int64_t{count});
    return true;
}

// Gives exactly the meat for the first catalogue role's step from level 1, which is that role's
// base price. The flag is set here, so UpdateEnter does not grant it again.
void RoleManager::GetGuideMeat() {
    hasClaimUnlockMeat = true;
    MoneyManager::Instance()->GetMoney("肉块", static_cast<float>(GetShengjiPrice(0, 1)), false,
                                       "解锁系统");
}

// Role trait texts.

int32_t RoleManager::GetSpecificIndex(const std::string& specificName) const {
    auto it = spIndexDic.find(specificName);
    if (it != spIndexDic.end()) return it->second;
    engine::Log::Error("没有这个角色特性: " + specificName);
    return -1;
}

std::string RoleManager::GetSpecificDescribe(const std::string& specificName) const {
    return TableAt(roleSpDescribeList, GetSpecificIndex(specificName), "roleSpDescribeList");
}

RoleManager::List<int32_t> RoleManager::GetSpecificParamType(
    const std::string& specificName) const {
    return TableAt(roleSpParamTypeList, GetSpecificIndex(specificName), "roleSpParamTypeList");
}

// Numbers beyond the trait's parameter types are cut off: with 2 types and 3 numbers the first two
// are used. With 2 types and 1 number the text is still filled as far as possible, and a warning
// names the trait.
std::string RoleManager::GetSpecificDescribeWithParam(const std::string& spName,
                                                      const Params& param,
                                                      const std::string& color) const {
    List<int32_t> types = GetSpecificParamType(spName);
    // One number per parameter type; a placeholder whose number the slot lacks stays
    // as written.
    Params shown(param.begin(),
                 param.begin() + static_cast<std::ptrdiff_t>(std::min(param.size(), types.size())));
    if (shown.size() < types.size()) WarnOnce("角色特性参数不足: " + spName);
    return FillSpecificDescribe(GetSpecificDescribe(spName), types, shown, color);
}

// Prices and bonuses.

int32_t RoleManager::GetShengjiPrice(int32_t roleIndex, int32_t level) const {
    // The integer division makes the price rise once per ten levels. With parameters 100 and 50,
    // levels 1 to 10 cost 100 each, and level 11 costs 100 + 50 * (10 / 10) = 150.
    const Params& p = TableAt(levelPriceParamList, roleIndex, "levelPriceParamList");
    float p0 = TableAt(p, 0, "levelPriceParamList"), p1 = TableAt(p, 1, "levelPriceParamList");
    return ClampedCount<int32_t>(p0 + p1 * static_cast<float>((level - 1) / 10));
}

// star is the star held before the awakening, so the first one costs the base alone: with 20 and
// 10, star 0 pays 20 and star 3 pays 50.
int32_t RoleManager::GetJuexingPrice(int32_t roleIndex, int32_t star) const {
    const Params& p = TableAt(starPriceParamList, roleIndex, "starPriceParamList");
    float p0 = TableAt(p, 0, "starPriceParamList"), p1 = TableAt(p, 1, "starPriceParamList");
    return ClampedCount<int32_t>(p0 + p1 * static_cast<float>(star));
}

// Growth starts after level 1 but from the first star. With base 100, 10 per level and 50 per
// star, level 5 at star 2 gives 100 + 40 + 100 = 240 before the account-wide bonus. The sum is
// held at 0 or above, as table values or bonuses may be negative.
float RoleManager::GetAtkValue(int32_t r, int32_t level, int32_t star) const {
    float v = (TableAt(baseAtkList, r, "baseAtkList") +
               TableAt(levelAtkGrowList, r, "levelAtkGrowList") * static_cast<float>(level - 1)) +
              TableAt(starAtkGrowList, r, "starAtkGrowList") * static_cast<float>(star);
    return std::max(0.f, v + Sp_GetBaseValueAdd("全体攻击"));
}

float RoleManager::GetHpValue(int32_t r, int32_t level, int32_t star) const {
    float v = (TableAt(baseHpList, r, "baseHpList") +
               TableAt(levelHpGrowList, r, "levelHpGrowList") * static_cast<float>(level - 1)) +
              TableAt(starHpGrowList, r, "starHpGrowList") * static_cast<float>(star);
    return std::max(0.f, v + Sp_GetBaseValueAdd("全体生命"));
}

float RoleManager::GetAtkValue() const {
    // The saved role adds nothing in a nation battle, where BattleRole names another one. An
    // unknown role in use gives 0 here, before GetRoleIndex could log an error.
    if (BattleManager::Instance()->inNationBattle || !roleIndexDic.contains(inUseRole)) return 0.f;
    return GetAtkValue(GetRoleIndex(inUseRole), GetRoleLevel(inUseRole), GetRoleStar(inUseRole));
}

float RoleManager::GetHpValue() const {
    if (BattleManager::Instance()->inNationBattle || !roleIndexDic.contains(inUseRole)) return 0.f;
    return GetHpValue(GetRoleIndex(inUseRole), GetRoleLevel(inUseRole), GetRoleStar(inUseRole));
}

// Adds up the first parameter of each open slot of this type over the whole catalogue, so a role
// helps without being the one in use. A closed role system gives 0.
float RoleManager::Sp_GetBaseValueAdd(const std::string& type) const {
    if (!CheckEnterLock()) return 0.f;
    float sum = 0.f;
    for (size_t r = 0; r < roleNameList.size(); ++r) {
        int32_t level = GetRoleLevel(roleNameList[r]), star = GetRoleStar(roleNameList[r]);
        const NameList& levelSlots = TableAt(levelSpList, r, "levelSpList");
        // Level slot k opens at level 10 * (k + 1): slot 0 at level 10, slot 2 at level 30. At
        // level 29 slots 0 and 1 count.
        for (size_t k = 0; k < levelSlots.size(); ++k)
            if (levelSlots[k] == type && level >= 10 * static_cast<int32_t>(k + 1))
                sum += TableAt(TableAt(TableAt(levelSpParamList, r, "levelSpParamList"), k,
                                       "levelSpParamList"),
                               0, "levelSpParamList");
        const NameList& starSlots = TableAt(starSpList, r, "starSpList");
        // Star slots start one step earlier than level slots: slot k opens at star k, so slot 0
        // needs no awakening.
        for (size_t k = 0; k < starSlots.size(); ++k)
            if (starSlots[k] == type && static_cast<int32_t>(k) <= star)
                sum += TableAt(
                    TableAt(TableAt(starSpParamList, r, "starSpParamList"), k, "starSpParamList"),
                    0, "starSpParamList");
    }
    return sum;
}

// Battle traits.

std::string RoleManager::BattleRole() const {
    // BattleRole and BattleStar have to switch on the same condition, since Sp_GetParamList pairs
    // the role of one with the star of the other.
    return BattleManager::Instance()->inNationBattle ? NationMatchManager::Instance()->curNationRole
                                                     : inUseRole;
}

int32_t RoleManager::BattleStar() const {
    return BattleManager::Instance()->inNationBattle ? kNationRoleStar : GetRoleStar(inUseRole);
}

// Looks through the battle role's star slots up to its star and returns the parameters of the
// first match. No value means the role is unknown or the trait is absent or not yet open. If a
// trait sat in slots 1 and 4, slot 1 would win even at star 5.
std::optional<RoleManager::Params> RoleManager::Sp_GetParamList(const std::string& targetSp) const {
    auto it = roleIndexDic.find(BattleRole());
    if (it == roleIndexDic.end()) return std::nullopt;
    const NameList& slots = TableAt(starSpList, it->second, "starSpList");
    int32_t star = BattleStar();
    for (size_t k = 0; k < slots.size() && static_cast<int32_t>(k) <= star; ++k)
        if (slots[k] == targetSp)
            return TableAt(TableAt(starSpParamList, it->second, "starSpParamList"), k,
                           "starSpParamList");
    return std::nullopt;
}

// A trait that is not active gives 0, so callers can add the result without asking first.
float RoleManager::FirstParam(const std::string& targetSp, size_t k) const {
    auto p = Sp_GetParamList(targetSp);
    return p ? TableAt(*p, static_cast<int64_t>(k), targetSp) : 0.f;
}

// [chance, n]: n when a uniform draw is below the chance.
int32_t RoleManager::Draw(const std::string& targetSp) const {
    auto p = Sp_GetParamList(targetSp);
    if (!p) return 0;
    // With [0.3, 2] a draw of 0.25 gives 2 and a draw of 0.3 gives 0. Each call draws again, so a
    // caller should keep the result for one decision instead of asking twice.
    if (engine::Random::Value() < TableAt(*p, 0, targetSp))
        return ClampedCount<int32_t>(TableAt(*p, 1, targetSp));
    return 0;
}

bool RoleManager::Sp_FirstTwoBag() const {
    // Needs the role system to be open as well; Sp_GetParamList does not look at that itself.
    return CheckEnterLock() && Sp_GetParamList("开局背包扩展").has_value();
}

std::optional<RoleManager::Params> RoleManager::Sp_Qiandai() const {
    return Sp_GetParamList("开局携带钱袋");
}

std::optional<RoleManager::Params> RoleManager::Sp_Changjian() const {
    return Sp_GetParamList("开局携带长剑");
}

std::optional<RoleManager::Params> RoleManager::Sp_Bishou() const {
    return Sp_GetParamList("开局携带匕首");
}

std::optional<RoleManager::Params> RoleManager::Sp_Hulu() const {
    return Sp_GetParamList("开局携带葫芦");
}

bool RoleManager::Sp_GetLuckCommonSp() const {
    return Sp_GetParamList("开局幸运特性").has_value();
}

int32_t RoleManager::Sp_GetFreeRefreshCount() const {
    return Draw("概率免费刷新");
}

int32_t RoleManager::Sp_GetExtraEquipCount() const {
    return Draw("概率商品数增加");
}

float RoleManager::Sp_ShuiAtkAdd(int32_t element) const {
    // The trait serves element 2 alone; other elements get 0 without a lookup.
    return element == 2 ? FirstParam("水武器攻击强化") : 0.f;
}

float RoleManager::Sp_FengCritAdd(int32_t element) const {
    // Same pattern for element 4.
    return element == 4 ? FirstParam("风武器暴击强化") : 0.f;
}

float RoleManager::Sp_PhysicsCritAdd() const {
    return FirstParam("物理暴击强化");
}

// One trait carries two numbers: parameter 0 is read here and parameter 1 by Sp_NengliangSpeed, so
// their order in the table matters.
float RoleManager::Sp_BaseNengliangAdd() const {
    return FirstParam("能量获取加速", 0);
}

float RoleManager::Sp_NengliangSpeed() const {
    return FirstParam("能量获取加速", 1);
}

// Parameter 0 of a trait whose parameter 1 is read by Sp_TuxiQianghuaAtk.
float RoleManager::Sp_TuxiQianghuaTime() const {
    return FirstParam("冰龙吐息强化", 0);
}

float RoleManager::Sp_TuxiQianghuaAtk() const {
    return FirstParam("冰龙吐息强化", 1);
}

int32_t RoleManager::Sp_CishaCountAdd() const {
    return ClampedCount<int32_t>(FirstParam("刺杀强化"));
}

std::optional<RoleManager::Params> RoleManager::Sp_JianzhenQianghua() const {
    return Sp_GetParamList("青莲剑阵强化");
}

bool RoleManager::CheckHasZhudongSkill() const {
    auto it = roleIndexDic.find(BattleRole());
    // The role in row 0 counts as having no skill, so this depends on the catalogue order: moving
    // another role to the first row would take its skill away here.
    return it != roleIndexDic.end() && it->second != 0;
}

std::string RoleManager::GetZhudongSkillSprite() const {
    auto it = roleIndexDic.find(BattleRole());
    // An unknown battle role yields an empty name instead of a table lookup.
    if (it == roleIndexDic.end()) return {};
    return TableAt(roleBaseSpSprites, it->second, "roleBaseSpSprites");
}

// Returns at once and leaves the delay to a routine on this manager. Without a target or a sparkle
// to copy, nothing is started.
void RoleManager::GenerateLuckyPs(engine::GameObject* trans, float delay, float scale) {
    if (!trans || spPsArr.empty()) return;
    StartRoutine(LuckyPsAfter(trans, spPsArr[0], delay, scale));
}

// Binds the sprite, effect and cell fields by name; the catalogue columns are not among them,
// because they arrive through InitData. The strings are separate from the member names, so
// renaming a member does not require changing its string.
void RoleManager::Describe(engine::TypeBuilder<RoleManager>& b) {
    b.Field("roleSprites", &RoleManager::roleSprites)
        .Field("enterSprites", &RoleManager::enterSprites)
        .Field("roleBaseSpSprites", &RoleManager::roleBaseSpSprites)
        .Field("skillFinishPs", &RoleManager::skillFinishPs)
        .Field("spPsArr", &RoleManager::spPsArr)
        .Field("roleCardCell", &RoleManager::roleCardCell)
        .Field("shengjiCell", &RoleManager::shengjiCell)
        .Field("juexingCell", &RoleManager::juexingCell)
        .Field("roleBgSprites", &RoleManager::roleBgSprites)
        .Field("popSprite_bg", &RoleManager::popSprite_bg)
        .Field("popSprite_nameBg", &RoleManager::popSprite_nameBg)
        .Field("popSprite_infoBgSmall", &RoleManager::popSprite_infoBgSmall)
        .Field("popSprite_infoBgBig", &RoleManager::popSprite_infoBgBig)
        .Field("popSprite_star", &RoleManager::popSprite_star)
        .Field("popSprite_spBg", &RoleManager::popSprite_spBg)
        .Field("popSprite_spTab", &RoleManager::popSprite_spTab)
        .Field("popSprite_progressBg", &RoleManager::popSprite_progressBg)
        .Field("popSprite_skillBg", &RoleManager::popSprite_skillBg)
        .Field("popSprite_lock", &RoleManager::popSprite_lock)
        .Field("normalStarSprite", &RoleManager::normalStarSprite)
        .Field("spLockBgSprite", &RoleManager::spLockBgSprite)
        .Field("popSprite_lockTextColorNormal", &RoleManager::popSprite_lockTextColorNormal)
        .Field("popSprite_lockTextColor", &RoleManager::popSprite_lockTextColor)
        .Field("tmpMatPreset", &RoleManager::tmpMatPreset);
}

// Fills the two table bases of this object by move and then builds the lookups, which read the new
// names. The tables are already replaced when it returns false, so a failed call does not leave
// the former catalogue in place.
bool RoleManager::InitData(RoleTable roles, RoleTraitTable traits) {
    static_cast<RoleTable&>(*this) = std::move(roles);
    static_cast<RoleTraitTable&>(*this) = std::move(traits);
    return BuildLookups();
}

}  // namespace game
