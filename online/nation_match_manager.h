#pragma once
// The weekly national match: the sheet's tables, the day's map, role and six pieces,
// the run counters and the gems of a run. The buff wheel and the pass report come
// with the match screen and the rank client.
#include <functional>
#include <string>
#include <vector>

#include "core/singleton.h"
#include "engine/base/ordered_map.h"
#include "engine/base/shared.h"
#include "engine/io/clock.h"
#include "online/nation_match_tables.h"
#include "online/rank_records.h"

namespace game {

// Sheet "全国大赛" is the workbook's, kept as it loads.
class NationMatchManager : public Singleton<NationMatchManager>, public NationMatchTable {
  public:
    using WaveList = std::vector<std::vector<std::string>>;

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

    // Scene.
    std::vector<std::string> enterSprites;        // down-bar icon: [0] open, [1] locked
    engine::Ref<engine::GameObject> bagBuffCell;  // bag-cell buff tag template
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
    std::string GetTodayRole() const;
    // Six distinct pieces drawn from the catalogue without the money bag.
    void RefreshTodayEquip();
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
    void UploadPassState(bool isPass,
                         std::function<void(int32_t, const Get_RankPrvinceData&)> action);
    void OpenTurnTable();
    void OfflineReviveBuff();

    static void Describe(engine::TypeBuilder<NationMatchManager>& b);
};

}  // namespace game
