#pragma once
// The weekly national match: the sheet's tables, the day's map, role and six pieces,
// the national tab with its format pop-up and the start of a run, the buff wheel of
// every fifth wave with the bag-cell tags it leaves, the run counters and the gems.
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"
#include "engine/io/clock.h"
#include "engine/scene/routine.h"
#include "online/nation_buff_texts.h"
#include "online/nation_match_tables.h"
#include "online/rank_records.h"

namespace game {

class BagCube;

// The wheel while it is open: the three prizes in draw order and the candidate of
// each of the six slots.
struct TurnTableState {
    int32_t totalCount = 3;
    int32_t remainCount = 3;
    std::vector<std::string> targetList;                      // the prizes, in draw order
    std::vector<std::string> resultList;                      // slot 0 to 5
    engine::OrderedMap<std::string, int32_t> targetIndexDic;  // prize to its slot
};

// Sheet "全国大赛" is the workbook's, kept as it loads.
class NationMatchManager : public Singleton<NationMatchManager>, public NationMatchTable {
  public:
    using WaveList = std::vector<std::vector<std::string>>;
    using PassAction = std::function<void(int32_t, const Get_RankPrvinceData&)>;

    engine::OrderedMap<std::string, int32_t> buffIndexDic;  // built by BuildLookups

    // Saved (the save record holds the same collections).
    engine::Shared<std::vector<std::string>> todayEquipList;
    engine::Shared<std::vector<std::string>> curNationEquipList;
    int32_t todayEequipRefreshCount = 0;
    int32_t curNationChallengeCount = 0;
    bool hasFreeNationChallengeCount = true;
    int32_t curNationMapIndex = 0;
    std::string curNationRole = "行脚客";
    engine::Shared<engine::OrderedMap<int32_t, std::string>> bagBuffDic;  // board slot to buff
    int32_t nationMaxWave = 1;
    bool nationHasPass = false;
    bool hasShowNationEnterTip = false;
    bool isShowNationMatchGuide = false;
    engine::DateTime nationEnterBattleTime = engine::Clock::Now();  // as a new record has it

    // The running battle.
    int32_t endKillCount = 0;
    int32_t couldUseEquipCount = 6;
    TurnTableState turnTable;

    // Scene.
    std::vector<std::string> enterSprites;          // down-bar icon: [0] open, [1] locked
    std::vector<std::string> buffSprites;           // wheel picture per buff
    std::vector<std::string> buffSpritesSmall;      // bag-cell tag picture per buff
    engine::Ref<engine::GameObject> bagBuffCell;    // bag-cell buff tag template
    engine::Ref<engine::GameObject> roleSkillCell;  // a trait line of the format pop-up
    engine::Ref<engine::GameObject> gemTrans, nationGemText, formatPop, nationTab, turnPop,
        enterTipPop;

    // Receiver of sheet "全国大赛": stores the tables, then BuildLookups.
    bool InitData(NationMatchTable table);
    // Derives the buff-name lookup; false when a name repeats.
    bool BuildLookups();
    void Init();
    bool CheckEnterLock() const;
    void UpdateEnter();
    void UpdateTip();
    void UpdateNationTab();
    void OpenFormatPop();
    std::string GetTodayRole() const;
    int32_t GetTodayMapIndex() const;
    // Six distinct pieces drawn from the catalogue without the money bag.
    void RefreshTodayEquip();
    // The pieces of the run under way, or a copy of the day's.
    const std::vector<std::string>& GetTodayEquipList();
    // Runs enterAction now, or after the region check of a player who never chose one.
    void CheckProvinceByEnter(std::function<void()> enterAction);
    std::string GetCurProvince() const;
    bool CheckIsNextDay() const;
    bool CheckIsNextWeek() const;
    bool CheckIsRewardWave() const;
    int32_t GetRemainNationCount() const;

    float GetWaveGemCount(int32_t wave) const;
    float GetSettleGemCount(int32_t wave, bool settle) const;
    void AddEndKillCount();
    void UpdateGemText(int32_t wave, bool settle);
    std::vector<std::string> GetAllDoubleEquipList() const;
    bool CheckAvataHasUnlock(const std::string& equipName, int32_t doubleIndex) const;
    void UnlockNationAvata(const std::string& equipName, int32_t doubleIndex);
    void UploadPassState(bool isPass, PassAction action);

    // The buff wheel.
    void OpenTurnTable();
    int32_t GetTurnBuffIndex(const std::string& buffName) const;
    std::string GetTurnBuffContent(const std::string& buffName, const std::vector<float>& buffValue,
                                   const std::vector<int32_t>& buffType) const;
    std::string GetTurnBuffSprite(const std::string& buffName) const;
    std::string GetTurnBuffSpriteSmall(const std::string& buffName) const;
    void GetTurnBuff(const std::string& buffName, const std::vector<float>& buffValue,
                     const std::vector<int32_t>& buffType, engine::GameObject* pos);
    BagCube* GetNoBuffBag() const;
    static bool CheckIsDebuff(const std::string& buffName);
    void OfflineReviveBuff();
    // The prize candidates of the buff table in table order, with their weights.
    std::vector<nationbuff::Candidate> BuildCandidates() const;
    // "+" and the shown value of a buff's values ("x30", "+20%"); types of the table.
    std::string GetShowValueText(const std::string& buffName, const std::vector<float>& values,
                                 const std::vector<int32_t>& types) const;

    static void Describe(engine::TypeBuilder<NationMatchManager>& b);

  private:
    // Redraw of the day's pieces in the format pop-up, with its redraw button.
    void UpdateFormatEquip();
    void FillFormatRole(engine::GameObject* content);
    void StartRun();
    // A saved map or role the tables lack gives way to the day's.
    void ReadSavedState();

    void DrawTurnTable();
    void Spin();
    void OpenTurnInfo(engine::GameObject* slotTarget, const std::string& content);
    engine::Routine TurnRewardIE(std::vector<std::string> prizes,
                                 std::vector<engine::Ref<engine::GameObject>> from);
    // A new tag on the bag cell, hidden until shown.
    engine::GameObject* PutTag(BagCube* cell, const std::string& buffName,
                               const std::vector<float>& buffValue,
                               const std::vector<int32_t>& buffType);
    // An effect flying from `from` to `to` in 0.8 s of game time, arriving at `arrive`.
    void Fly(bool good, engine::GameObject* from, engine::GameObject* to,
             std::function<void(engine::GameObject*)> arrive);
    void FlyToSilver(bool good, engine::GameObject* from, int32_t count);
    void LoseCell(BagCube* cell);
};

}  // namespace game
