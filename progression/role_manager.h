#pragma once
// The roles: catalogue, the player's unlocks, levels, stars and fragments, the
// price and bonus formulas, and the star traits and active skill that the role in
// use brings into battle.
#include <optional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"
#include "engine/ui/graphic.h"
#include "progression/role_tables.h"

namespace game {

// The star icons drawn for a role of maxStar stars, at most a sane cap.
size_t StarRowLength(int32_t maxStar);

// The catalogue and the trait texts are the workbook's tables, kept as they load.
class RoleManager : public Singleton<RoleManager>, public RoleTable, public RoleTraitTable {
  public:
    template <class T>
    using List = std::vector<T>;
    using NameList = std::vector<std::string>;
    using CountMap = engine::OrderedMap<std::string, int32_t>;
    using Params = std::vector<float>;

    // Built by BuildLookups.
    engine::OrderedMap<std::string, int32_t> roleIndexDic, spIndexDic;

    // Saved; the save record holds the same collections.
    engine::Shared<NameList> roleUnlockList;
    engine::Shared<CountMap> roleLevelDic, roleStarDic, roleFragCountDic;
    engine::Shared<CountMap> roleFeeeFragClaimStateDic;  // free fragment claims per role
    std::string inUseRole;
    int32_t roleLevelAdCount = 0;
    int32_t roleStarAdCount = 0;
    bool hasClaimUnlockMeat = false;

    // Scene-set.
    NameList roleSprites;        // role picture by index, also its fragments' picture
    NameList enterSprites;       // down-bar icon: [0] open, [1] locked
    NameList roleBaseSpSprites;  // active-skill icon by index, also the base trait's
    engine::Ref<engine::GameObject> skillFinishPs;  // shown when the skill energy is full
    // [0] the lucky sparkle, [1] level-up, [2] awakening glow, [3] star-cell flash,
    // [4] ice breath, [5] frost aura.
    List<engine::Ref<engine::GameObject>> spPsArr;
    engine::Ref<engine::GameObject> roleCardCell, shengjiCell, juexingCell;  // templates
    // By quality (index quality - 1).
    NameList roleBgSprites, popSprite_bg, popSprite_nameBg, popSprite_infoBgSmall,
        popSprite_infoBgBig, popSprite_star, popSprite_spBg, popSprite_spTab, popSprite_progressBg,
        popSprite_skillBg, popSprite_lock;
    std::string normalStarSprite;  // an opened star trait's star
    NameList spLockBgSprite;       // trait cell background: [0] open, [1] locked
    engine::Color popSprite_lockTextColorNormal{1, 1, 1, 1};
    List<engine::Color> popSprite_lockTextColor = {{59 / 255.f, 206 / 255.f, 204 / 255.f, 1},
                                                   {59 / 255.f, 206 / 255.f, 204 / 255.f, 1},
                                                   {204 / 255.f, 107 / 255.f, 255 / 255.f, 1},
                                                   {144 / 255.f, 101 / 255.f, 28 / 255.f, 1}};
    List<engine::Material> tmpMatPreset;  // trait text: [0] open, [1] locked

    // The role tab, bound by Init; card i belongs to role index i.
    engine::Ref<engine::GameObject> canvas, roleTab, unlockGrid, lockGrid, rolePop;
    List<engine::Ref<engine::GameObject>> roleCardCellList;

    // Receiver of sheets "角色" and "角色特性": stores the tables, then BuildLookups.
    bool InitData(RoleTable roles, RoleTraitTable traits);
    // Derives the role and trait name lookups; false when a name repeats.
    bool BuildLookups();
    void Init();
    // Unlocks the free roles and, on a record without one, picks the role in use.
    void InitRoleUnlockState();
    // Pays the meat gift the first time the role system is found open at start-up.
    void UpdateEnter(bool init);
    void UpdateTip();

    // The role tab and the role pop-up.
    void InitRoleTab();
    void UpdateRoleTab();
    void SortRoleBag();
    void OpenRolePop(int32_t index);
    // tabIndex 0 the level tab, 1 the awakening tab; init rebuilds the trait cells.
    void UpdateRolePop(int32_t index, int32_t tabIndex, bool init);

    // Catalogue and progress.
    int32_t GetRoleIndex(const std::string& roleName) const;  // -1 when not a role
    int32_t GetRoleRate(const std::string& roleName) const;
    std::string GetRoleDescribe(const std::string& roleName) const;
    int32_t GetRoleMaxLevel(const std::string& roleName) const;
    int32_t GetRoleMaxLevel(const std::string& roleName, int32_t star) const;
    int32_t GetRoleMaxStar(const std::string& roleName) const;
    std::string GetFragUISprite(const std::string& roleName) const;
    int32_t GetRoleLevel(const std::string& roleName) const;
    int32_t GetRoleStar(const std::string& roleName) const;
    int32_t GetRoleFragCount(const std::string& roleName) const;
    bool CheckEnterLock() const;
    std::string GetRoleNameByRandom(int32_t roleRate) const;
    // The roles of a quality in catalogue order: the unlocked ones, or the locked ones.
    NameList GetAllRoleName(int32_t roleRate, bool isUnlock) const;
    bool IsRoleUnlocked(const std::string& roleName) const;
    // Free fragment claims left of the three every role has; creates the entry.
    int32_t GetRoleRemainFreeFragCount(const std::string& roleName);
    void UnlockRole(int32_t roleIndex);
    void SetRoleLevel(const std::string& roleName, int32_t level);
    void SetRoleStar(const std::string& roleName, int32_t level);
    // A level or a star more, with its analytics event; no cap is checked here.
    void UpgradeRole(const std::string& roleName);
    void JuexingRole(const std::string& roleName);
    void GetRoleFrag(const std::string& roleName, int32_t count);
    // count single fragments of roles of the quality drawn at random; the tally keyed
    // by name + "[角色碎片]".
    CountMap GetRandomRoleFrag(int32_t rate, int32_t count);
    bool UseRoleFrag(const std::string& roleName, int32_t count);
    void GetGuideMeat();

    // Role trait texts of sheet "角色特性".
    int32_t GetSpecificIndex(const std::string& specificName) const;  // -1 when unknown
    std::string GetSpecificDescribe(const std::string& specificName) const;
    List<int32_t> GetSpecificParamType(const std::string& specificName) const;
    // The description with every "[k]" replaced by the k-th number between colour tags
    // (x 100 for a number of type 2).
    std::string GetSpecificDescribeWithParam(const std::string& spName, const Params& param,
                                             const std::string& color) const;

    // The role pop-up's actions, for role index `index`. Each plays "按钮点击" first,
    // refuses with a tip when it cannot pay, else changes the progress, redraws the
    // pop-up and the red dots. The counts the ad buttons read are the ones the pop-up
    // showed when it was drawn.
    void UnlockRoleByFrag(int32_t index);
    void UpgradeRoleByMeat(int32_t index);
    void UpgradeRoleByAd(int32_t index, int32_t remainLevelAd);
    void JuexingRoleByFrag(int32_t index);
    void GetRoleFragByAd(int32_t index, int32_t remainFreeFrag);
    // The card's use button: the role in use becomes this one; the tab redraws.
    void ChooseInUseRole(int32_t index);

    // Prices and bonuses.
    int32_t GetShengjiPrice(int32_t roleIndex, int32_t level) const;  // meat, level to level + 1
    int32_t GetJuexingPrice(int32_t roleIndex, int32_t star) const;   // fragments, star to star + 1
    float GetAtkValue(int32_t roleIndex, int32_t level, int32_t star) const;
    float GetHpValue(int32_t roleIndex, int32_t level, int32_t star) const;
    float GetAtkValue() const;  // the role in use; 0 in a national-match battle
    float GetHpValue() const;
    float Sp_GetBaseValueAdd(const std::string& type) const;  // "全体攻击" or "全体生命"

    // Battle traits of the role in use (the day's role at star 8 in the national match).
    std::optional<Params> Sp_GetParamList(const std::string& targetSp) const;
    bool Sp_FirstTwoBag() const;
    std::optional<Params> Sp_Qiandai() const;
    std::optional<Params> Sp_Changjian() const;
    std::optional<Params> Sp_Bishou() const;
    std::optional<Params> Sp_Hulu() const;
    bool Sp_GetLuckCommonSp() const;
    int32_t Sp_GetFreeRefreshCount() const;
    int32_t Sp_GetExtraEquipCount() const;
    float Sp_ShuiAtkAdd(int32_t element) const;
    float Sp_FengCritAdd(int32_t element) const;
    float Sp_PhysicsCritAdd() const;
    float Sp_BaseNengliangAdd() const;
    float Sp_NengliangSpeed() const;
    float Sp_TuxiQianghuaTime() const;
    float Sp_TuxiQianghuaAtk() const;
    int32_t Sp_CishaCountAdd() const;
    std::optional<Params> Sp_JianzhenQianghua() const;
    bool CheckHasZhudongSkill() const;
    std::string GetZhudongSkillSprite() const;
    // After delay seconds of game time, the lucky sparkle under trans for 1 s.
    void GenerateLuckyPs(engine::GameObject* trans, float delay, float scale);
    void Sp_UseZhuDongSkill();
    void Sp_BingLongTuXi();
    void Sp_CiSha();
    void Sp_Jianzhen();
    void Sp_BingShuangGuangHuan();
    // True when the hit on the hero is dodged.
    bool Sp_CikeMiss(engine::GameObject* from);

    static void Describe(engine::TypeBuilder<RoleManager>& b);

  private:
    // The card whose button row is open, at most one.
    engine::Ref<engine::GameObject> openCard_;
    void OnCardClick(int32_t index);
    void OpenCardRow(engine::GameObject* card);
    void CloseCardRow(engine::GameObject* card, bool animate);
    void FillRoleCard(int32_t index);
    void FillLevelTab(int32_t index, int32_t level, bool hasMaxLv, bool hasMaxLvOnStar);
    void FillStarTab(int32_t index, int32_t star, bool hasMaxStar);
    // After an action: the level-up effect (with the button's punch for the meat
    // level-up), and the awakening's scroll, figure animation and star flash.
    void PlayLevelUpEffect(bool punch);
    void PlayJuexingAnima(int32_t index, int32_t starBefore);
    engine::GameObject* PopContent() const;

    engine::Ref<engine::GameObject> aura_;  // the frost aura of the fight under way
    engine::Routine CiShaIE(std::vector<engine::Ref<engine::GameObject>> targets);

    std::string BattleRole() const;
    int32_t BattleStar() const;
    float FirstParam(const std::string& targetSp, size_t k = 0) const;
    int32_t Draw(const std::string& targetSp) const;
    bool HasRoleTip(int32_t roleIndex) const;
};

}  // namespace game
