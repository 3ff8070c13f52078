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
#include "progression/role_tables.h"

namespace game {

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
    NameList roleBaseSpSprites;  // active-skill icon by index
    engine::Ref<engine::GameObject> skillFinishPs;  // shown when the skill energy is full
    List<engine::Ref<engine::GameObject>> spPsArr;  // [0] the lucky sparkle, ...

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
    void UnlockRole(int32_t roleIndex);
    void SetRoleLevel(const std::string& roleName, int32_t level);
    void SetRoleStar(const std::string& roleName, int32_t level);
    void GetRoleFrag(const std::string& roleName, int32_t count);
    bool UseRoleFrag(const std::string& roleName, int32_t count);
    void GetGuideMeat();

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
    std::string BattleRole() const;
    int32_t BattleStar() const;
    float FirstParam(const std::string& targetSp, size_t k = 0) const;
    int32_t Draw(const std::string& targetSp) const;
    bool HasRoleTip(int32_t roleIndex) const;
};

}  // namespace game
